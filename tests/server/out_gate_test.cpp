// The outgoing gate on a bare socket pair: its frames are byte for byte what Beast's server stream
// writes, frames from several threads leave whole and in each thread's order (gathered into fewer
// writes when they wait), and a peer that stops reading never has more than the bound queued.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/connect_pair.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket.hpp>

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "server/out_gate.h"

namespace {

using ZQ::Server::ByteMeter;
using ZQ::Server::MakeText;
using ZQ::Server::OutGate;
namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;

constexpr std::size_t OVERHEAD = 64;

// Two connected stream sockets, the first non-blocking (the gate's), with small buffers if asked.
struct SocketPair {
    explicit SocketPair(int buffer = 0) {
        ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
        if (buffer > 0)
            for (int fd : fds) {
                ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
                ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
            }
    }
    ~SocketPair() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    int fds[2] = {-1, -1};
};

bool ReadExact(int fd, char* out, std::size_t n) {
    for (std::size_t got = 0; got < n;) {
        ssize_t r = ::recv(fd, out + got, n - got, 0);
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

// One server frame as a client reads it: FIN and opcode, unmasked, then the payload.
bool ReadFrame(int fd, int& opcode, std::string& payload) {
    unsigned char head[2];
    if (!ReadExact(fd, reinterpret_cast<char*>(head), 2)) return false;
    if ((head[0] & 0x80) == 0 || (head[1] & 0x80) != 0) return false;
    opcode = head[0] & 0x0F;
    uint64_t length = head[1] & 0x7F;
    if (length >= 126) {
        unsigned char ext[8];
        std::size_t n = length == 126 ? 2 : 8;
        if (!ReadExact(fd, reinterpret_cast<char*>(ext), n)) return false;
        length = 0;
        for (std::size_t i = 0; i < n; ++i) length = (length << 8) | ext[i];
    }
    payload.resize(length);
    return length == 0 || ReadExact(fd, payload.data(), length);
}

// What the session does when the gate finds the socket full: wait for room, write, repeat.
OutGate::Result Drive(OutGate& gate, int fd, OutGate::Result r) {
    while (r == OutGate::Result::Blocked) {
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 1000);
        const auto& pending = gate.Pending();
        ssize_t n = ::writev(fd, pending.data(), static_cast<int>(pending.size()));
        bool failed = n < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
        r = gate.Written(failed, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    return r;
}

// Beast's own server-side frame for a text message of `payload`, after a real upgrade.
std::string BeastFrame(const std::string& payload) {
    asio::io_context io;
    asio::local::stream_protocol::socket server(io), client(io);
    asio::local::connect_pair(server, client);
    websocket::stream<asio::local::stream_protocol::socket> ws(std::move(server));
    std::string request =
        "GET /realtime HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    asio::write(client, asio::buffer(request));
    ws.accept();
    std::string head;
    char c;
    while (head.find("\r\n\r\n") == std::string::npos && asio::read(client, asio::buffer(&c, 1)) == 1) head.push_back(c);
    ws.auto_fragment(false);
    ws.text(true);
    std::thread writer([&] { ws.write(asio::buffer(payload)); });
    std::size_t header = payload.size() < 126 ? 2 : payload.size() <= 0xFFFF ? 4 : 10;
    std::string frame(header + payload.size(), '\0');
    asio::read(client, asio::buffer(frame));
    writer.join();
    return frame;
}

TEST(OutGate, FramesAreTheBytesBeastWrites) {
    for (std::size_t size : {0u, 1u, 125u, 126u, 127u, 65535u, 65536u, 70000u}) {
        SCOPED_TRACE(size);
        std::string payload(size, 'a');
        for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<char>('a' + i % 26);
        SocketPair pair;
        ByteMeter meter;
        OutGate gate(1 << 20, OVERHEAD, meter);
        gate.SetSocket(pair.fds[0]);
        std::string expected = BeastFrame(payload);
        std::thread reader([&] {
            std::string got(expected.size(), '\0');
            ASSERT_TRUE(ReadExact(pair.fds[1], got.data(), got.size()));
            EXPECT_EQ(got, expected);
        });
        EXPECT_EQ(Drive(gate, pair.fds[0], gate.PushText(MakeText(payload))), OutGate::Result::Done);
        reader.join();
        EXPECT_TRUE(gate.Idle());
    }
}

TEST(OutGate, FramesFromSeveralThreadsLeaveWholeAndInEachThreadsOrder) {
    constexpr int THREADS = 4, FRAMES = 3000;
    SocketPair pair(8 * 1024);  // small buffers: writes fill the socket and frames wait together
    ByteMeter meter;
    OutGate gate(64 << 20, OVERHEAD, meter);
    gate.SetSocket(pair.fds[0]);
    std::atomic<int> blocked{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < THREADS; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < FRAMES; ++i) {
                auto r = gate.PushText(MakeText(std::to_string(t) + ":" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 300), '.')));
                if (r == OutGate::Result::Blocked) ++blocked;
                EXPECT_EQ(Drive(gate, pair.fds[0], r), OutGate::Result::Done);
            }
        });
    std::vector<int> next(THREADS, 0);
    int total = 0, opcode = 0;
    for (std::string payload; total < THREADS * FRAMES && ReadFrame(pair.fds[1], opcode, payload); ++total) {
        ASSERT_EQ(opcode, 1);
        auto colon = payload.find(':');
        int t = std::stoi(payload.substr(0, colon));
        int i = std::stoi(payload.substr(colon + 1));
        ASSERT_EQ(i, next[static_cast<std::size_t>(t)]) << "thread " << t;
        ++next[static_cast<std::size_t>(t)];
        ASSERT_EQ(payload, std::to_string(t) + ":" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 300), '.'));
    }
    for (auto& p : producers) p.join();
    EXPECT_EQ(total, THREADS * FRAMES);
    EXPECT_GT(blocked.load(), 0);  // the small socket really made frames wait
    EXPECT_TRUE(gate.Idle());
    EXPECT_EQ(meter.queued.load(), 0);
}

// `writing`: an asynchronous write of the first waiting frames is under way when the bound is
// passed (those frames stay until it ends, then go); otherwise nothing points into the queue.
TEST(OutGate, APeerThatStopsReadingHoldsAtMostTheBoundThenGetsTheGoodbye) {
    for (bool writing : {false, true}) {
        SCOPED_TRACE(writing ? "with a write under way" : "with no write under way");
        constexpr std::size_t BOUND = 64 * 1024;
        SocketPair pair(4096);
        ByteMeter meter;
        OutGate gate(BOUND, OVERHEAD, meter);
        gate.SetSocket(pair.fds[0]);
        const std::string pad(1000, 'x');
        int pushed = 0;
        OutGate::Result r = OutGate::Result::Done;
        std::vector<iovec> inFlight;
        for (; pushed < 10000; ++pushed) {
            r = gate.PushText(MakeText(std::to_string(pushed) + pad));
            ASSERT_LE(gate.QueuedBytes(), BOUND);
            ASSERT_LE(meter.queued.load(), static_cast<int64_t>(BOUND));
            if (r == OutGate::Result::Blocked && writing) inFlight = gate.Pending();
            if (r == OutGate::Result::Overflow) break;
            ASSERT_NE(r, OutGate::Result::Dropped);
        }
        ASSERT_EQ(r, OutGate::Result::Overflow);
        EXPECT_LE(meter.peak.load(), static_cast<int64_t>(BOUND));
        if (!writing) {
            EXPECT_LT(gate.QueuedBytes(), 2 * (pad.size() + OVERHEAD));  // only what the socket began to take
        }
        EXPECT_EQ(gate.PushText(MakeText("late")), OutGate::Result::Dropped);
        EXPECT_NE(gate.PushFinal(MakeText(R"({"op":"bye","reason":"slow-consumer"})")), OutGate::Result::Dropped);
        // The peer reads again: a run of whole frames from the first, then the goodbye.
        std::thread writer([&] {
            OutGate::Result w = OutGate::Result::Blocked;
            if (writing) {
                pollfd p{pair.fds[0], POLLOUT, 0};
                ::poll(&p, 1, 1000);
                ssize_t n = ::writev(pair.fds[0], inFlight.data(), static_cast<int>(inFlight.size()));
                w = gate.Written(false, n > 0 ? static_cast<std::size_t>(n) : 0);
            }
            Drive(gate, pair.fds[0], w);
        });
        int expected = 0, opcode = 0;
        std::string payload, last;
        while (ReadFrame(pair.fds[1], opcode, payload)) {
            last = payload;
            if (payload.rfind("{", 0) == 0) break;
            ASSERT_EQ(payload, std::to_string(expected) + pad);
            ++expected;
        }
        writer.join();
        EXPECT_EQ(last, R"({"op":"bye","reason":"slow-consumer"})");
        EXPECT_LT(expected, pushed);
        EXPECT_TRUE(gate.Idle());
        EXPECT_EQ(meter.queued.load(), 0);
    }
}

TEST(OutGate, AfterShutNothingIsWrittenAndTheMeterIsGivenBack) {
    SocketPair pair(4096);
    ByteMeter meter;
    {
        OutGate gate(1 << 20, OVERHEAD, meter);
        gate.SetSocket(pair.fds[0]);
        OutGate::Result r = OutGate::Result::Done;
        while (r != OutGate::Result::Blocked) r = gate.PushText(MakeText(std::string(1000, 'y')));
        EXPECT_GT(meter.queued.load(), 0);
        gate.Shut();
        EXPECT_EQ(gate.PushText(MakeText("after")), OutGate::Result::Dropped);
        EXPECT_EQ(gate.PushRaw("raw"), OutGate::Result::Dropped);
    }
    EXPECT_EQ(meter.queued.load(), 0);
}

// Frames held during a batch leave in one write when it is flushed, in order; a close frame ends
// the data, so nothing the services send afterwards follows it on the wire.
TEST(OutGate, HeldFramesLeaveTogetherAndNothingFollowsTheClose) {
    SocketPair pair;
    ByteMeter meter;
    OutGate gate(1 << 20, OVERHEAD, meter);
    gate.SetSocket(pair.fds[0]);
    EXPECT_EQ(gate.PushCorked(MakeText("one")), OutGate::Result::Corked);
    EXPECT_EQ(gate.PushCorked(MakeText("two")), OutGate::Result::Done);  // the flush is already due
    pollfd p{pair.fds[1], POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 50), 0);  // held: nothing on the wire yet
    EXPECT_EQ(gate.Flush(), OutGate::Result::Done);
    EXPECT_EQ(gate.PushRaw(std::string("\x88\x02\x03\xE8", 4), false, true), OutGate::Result::Done);
    EXPECT_EQ(gate.PushText(MakeText("late")), OutGate::Result::Dropped);
    int opcode = 0;
    std::string payload;
    for (const char* expected : {"one", "two"}) {
        ASSERT_TRUE(ReadFrame(pair.fds[1], opcode, payload));
        EXPECT_EQ(opcode, 1);
        EXPECT_EQ(payload, expected);
    }
    ASSERT_TRUE(ReadFrame(pair.fds[1], opcode, payload));
    EXPECT_EQ(opcode, 8);
    EXPECT_TRUE(gate.Idle());
}

}  // namespace
