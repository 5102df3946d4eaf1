// The quillo-server program stopped by a signal: with hundreds of players in rooms whose events
// are still flowing, or with idle connections only, it says goodbye, stops and exits with 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "lobby/server_process.h"
#include "server/raw_peer.h"

namespace {

using QuilloTest::RawPeer;
using Peers = std::vector<std::unique_ptr<RawPeer>>;

constexpr int ROOM_SIZE = 4;

void PollAll(Peers& peers) {
    for (auto& p : peers) p->Poll();
}

// Polls every peer until `done` holds for each (or the bound runs out); true when it did.
template <typename Pred>
bool PollUntil(Peers& peers, Pred done, int maxMs = 10000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (std::chrono::steady_clock::now() < until) {
        PollAll(peers);
        bool all = true;
        for (auto& p : peers) all = all && done(*p);
        if (all) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool Has(const RawPeer& p, const std::string& op) {
    for (const auto& j : p.received)
        if (j.value("op", "") == op) return true;
    return false;
}

Peers ConnectAll(uint16_t port, int count) {
    Peers peers;
    for (int i = 0; i < count; ++i) peers.push_back(std::make_unique<RawPeer>(port));
    EXPECT_TRUE(PollUntil(peers, [](RawPeer& p) { return p.opened; }));
    for (auto& p : peers)
        p->SendJson({{"op", "connect"}, {"appId", "quillo-truco"}, {"appVersion", "1.7"}, {"region", "sa"}});
    EXPECT_TRUE(PollUntil(peers, [](RawPeer& p) { return Has(p, "connected"); }));
    return peers;
}

// Rooms of four: the first of each creates it, the others join once it exists.
void SeatInRooms(Peers& peers) {
    auto isCreator = [&](const RawPeer& p) {
        for (std::size_t i = 0; i < peers.size(); i += ROOM_SIZE)
            if (peers[i].get() == &p) return true;
        return false;
    };
    for (std::size_t i = 0; i < peers.size(); i += ROOM_SIZE)
        peers[i]->SendJson({{"op", "createRoom"}, {"room", "stop-" + std::to_string(i / ROOM_SIZE)}});
    ASSERT_TRUE(PollUntil(peers, [&](RawPeer& p) { return !isCreator(p) || Has(p, "joinedRoom"); }));
    for (std::size_t i = 0; i < peers.size(); ++i)
        if (i % ROOM_SIZE != 0) peers[i]->SendJson({{"op", "joinRoom"}, {"room", "stop-" + std::to_string(i / ROOM_SIZE)}});
    ASSERT_TRUE(PollUntil(peers, [](RawPeer& p) { return Has(p, "joinedRoom"); }));
}

// One round of play: every player raises an event to the whole room.
void RaiseRound(Peers& peers, int round) {
    for (auto& p : peers)
        if (!p->closed) p->SendJson({{"op", "raiseEvent"}, {"code", 7}, {"receivers", 1}, {"content", {{"n", round}}}});
    PollAll(peers);
}

struct StopCase {
    const char* name;
    int signal;
    int players;
    bool playing;  // seated in rooms and raising events when the signal comes
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class ServerStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(ServerStop, SaysGoodbyeAndExitsCleanly) {
    const StopCase& c = GetParam();
    LobbyTest::ServerProcess server({"--threads", "4"});
    Peers peers = ConnectAll(static_cast<uint16_t>(server.Port()), c.players);
    int round = 0;
    if (c.playing) {
        SeatInRooms(peers);
        // Events flowing between rooms on every shard, then the signal mid-play.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < until) {
            RaiseRound(peers, ++round);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(Has(*peers.back(), "event")) << "no events were relayed before the stop";
    }
    ASSERT_EQ(kill(server.Pid(), c.signal), 0);
    auto closedAll = PollUntil(peers, [&](RawPeer& p) {
        if (c.playing && !p.closed) p.SendJson({{"op", "raiseEvent"}, {"code", 7}, {"receivers", 1}});
        return p.closed;
    });
    int status = server.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << server.Log().substr(server.Log().size() > 4000 ? server.Log().size() - 4000 : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(server.Log().find("quillo-server stopped"), std::string::npos);
    EXPECT_TRUE(closedAll);
    if (!c.playing) {
        for (auto& p : peers) EXPECT_EQ(p->ByeReason(), "shutdown");
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerStop,
                         ::testing::Values(StopCase{"TermWhilePlaying", SIGTERM, 400, true},
                                           StopCase{"IntWhilePlaying", SIGINT, 400, true},
                                           StopCase{"TermWhileIdle", SIGTERM, 200, false}),
                         [](const ::testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

}  // namespace
