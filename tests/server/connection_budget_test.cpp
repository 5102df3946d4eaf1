// What the server lets in before it reads a byte: one address cannot hold more than its share of
// sockets, and idle sockets cannot take the descriptors that the HTTP endpoints and the operator
// need.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "lobby/server_process.h"
#include "server/connection_budget.h"

namespace {

using ZQ::Server::ConnectionBudget;
using Admission = ConnectionBudget::Admission;

TEST(ConnectionBudget, AdmitsByAddressThenFromTheReserveThenRefuses) {
    // Two sockets per address, three served in full, one more from the reserve.
    ConnectionBudget budget(2, 3, 1);
    struct Step { const char* address; Admission expected; };
    const Step steps[] = {
        {"a", Admission::Open}, {"a", Admission::Open}, {"a", Admission::Refused},  // the address's share
        {"b", Admission::Open}, {"c", Admission::Reserve},                            // the descriptors' share
        {"d", Admission::Refused},
    };
    std::vector<ConnectionBudget::Ticket> held;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.address);
        ConnectionBudget::Ticket t;
        EXPECT_EQ(budget.Admit(s.address, t), s.expected);
        if (s.expected != Admission::Refused) held.push_back(std::move(t));
    }
    EXPECT_EQ(budget.Sockets(), 4);
    held.erase(held.begin());  // one of a's goes: a may come back, into the reserve
    ConnectionBudget::Ticket again;
    EXPECT_EQ(budget.Admit("a", again), Admission::Reserve);
    EXPECT_EQ(budget.FromAddress("a"), 2);
}

// A TCP socket from `from` to the server, connected and then left idle.
int OpenFrom(int port, const char* from) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the server closes this socket without a word within `ms`.
bool ClosedAtOnce(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    char c;
    return ::poll(&p, 1, ms) == 1 && ::recv(fd, &c, 1, 0) <= 0;
}

// GET /health from `from`, asked again until it answers 200 or `ms` pass.
bool HealthAnswers(int port, const char* from, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        int fd = OpenFrom(port, from);
        if (fd >= 0) {
            timeval tv{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            std::string request = "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            char buf[64] = {};
            ssize_t n = ::recv(fd, buf, sizeof buf - 1, 0);
            ::close(fd);
            if (n > 12 && std::string(buf, 12) == "HTTP/1.1 200") return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

struct Sockets {
    ~Sockets() {
        for (int fd : fds) ::close(fd);
    }
    std::vector<int> fds;
};

TEST(ConnectionLimits, OneAddressHoldsAtMostItsShareAndOthersAreStillServed) {
    LobbyTest::ServerProcess server({"--max-connections-per-address", "3"});
    Sockets idle;
    for (int i = 0; i < 3; ++i) idle.fds.push_back(OpenFrom(server.Port(), "127.0.0.1"));
    for (int fd : idle.fds) ASSERT_GE(fd, 0);
    EXPECT_FALSE(ClosedAtOnce(idle.fds[0], 300));
    Sockets extra;
    extra.fds.push_back(OpenFrom(server.Port(), "127.0.0.1"));
    EXPECT_TRUE(ClosedAtOnce(extra.fds[0], 3000));
    EXPECT_TRUE(HealthAnswers(server.Port(), "127.0.0.2", 3000));
    // A socket that goes gives its place back.
    ::close(idle.fds.back());
    idle.fds.pop_back();
    EXPECT_TRUE(HealthAnswers(server.Port(), "127.0.0.1", 3000));
    EXPECT_NE(server.Log().find("Refusing connections from 127.0.0.1"), std::string::npos);
}

// With 256 descriptors and no limit per address, 400 idle sockets from one host: the server keeps
// answering /health (from the reserve) instead of leaving it in the backlog.
TEST(ConnectionLimits, IdleSocketsCannotTakeTheDescriptorsTheOperatorNeeds) {
    LobbyTest::ServerProcess server({"--max-connections-per-address", "0", "--reserved-descriptors", "32"},
                                    {"/usr/bin/prlimit", "--nofile=256:256"});
    Sockets idle;
    for (int i = 0; i < 400; ++i) idle.fds.push_back(OpenFrom(server.Port(), "127.0.0.1"));
    EXPECT_TRUE(HealthAnswers(server.Port(), "127.0.0.1", 6000));
    EXPECT_NE(server.Log().find("Refusing connections: "), std::string::npos);
}

}  // namespace
