// The realtime service driven without sockets: a message text and a connection-like object are
// all it needs, with the shards run by the caller. This is the door a fuzzer comes in by.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>

#include "server/cluster_directory.h"
#include "server/realtime_service.h"
#include "server/shards.h"

namespace {

using namespace ZQ::Server;
using nlohmann::json;

struct FakePeer : Peer {
    explicit FakePeer(uint64_t id, int shard = 0) : id(id), shard(shard) {}
    void Send(SharedText text) override { sent.push_back(json::parse(*text)); }
    void Close(std::string_view reason) override { closes.emplace_back(reason); }
    uint64_t Id() const override { return id; }
    std::string RemoteAddress() const override { return "fake:" + std::to_string(id); }
    int Shard() const override { return shard; }
    bool Got(const std::string& op) const {
        return std::any_of(sent.begin(), sent.end(), [&](const json& j) { return j.value("op", "") == op; });
    }
    uint64_t id;
    int shard;
    std::vector<json> sent;
    std::vector<std::string> closes;
};

// Limits wide enough that a burst of thousands of messages is read, not dropped as a flood.
ServerSettings Lenient() {
    ServerSettings s;
    s.messagesPerSecond = s.messageBurst = s.eventsPerSecond = s.eventBurst = 1e9;
    return s;
}

class MessageEntry : public ::testing::Test {
protected:
    void Say(const std::shared_ptr<FakePeer>& peer, const std::string& text) {
        service.OnMessage(peer, text);
        shards.Poll();
    }
    ServerSettings settings = Lenient();
    Shards shards{1, false};
    RealtimeService service{settings, shards};
    std::shared_ptr<FakePeer> ana = std::make_shared<FakePeer>(1), bia = std::make_shared<FakePeer>(2);
};

TEST_F(MessageEntry, ConnectCreateJoinAndRelayWithoutASocket) {
    service.OnOpen(ana);
    service.OnOpen(bia);
    for (auto& p : {ana, bia}) Say(p, R"({"op":"connect","appId":"quillo-truco","appVersion":"1.7"})");
    ASSERT_TRUE(ana->Got("connected") && bia->Got("connected"));
    Say(ana, R"({"op":"createRoom","room":"mesa","options":{"maxPlayers":4}})");
    Say(bia, R"({"op":"joinRoom","room":"mesa"})");
    ASSERT_TRUE(ana->Got("playerEntered") && bia->Got("joinedRoom"));
    Say(ana, R"({"op":"raiseEvent","code":13,"receivers":1,"content":{"KD_PUC":"{}"}})");
    auto event = std::find_if(bia->sent.begin(), bia->sent.end(), [](const json& j) { return j.value("op", "") == "event"; });
    ASSERT_NE(event, bia->sent.end());
    EXPECT_EQ((*event)["sender"], 1);
    EXPECT_EQ((*event)["content"]["KD_PUC"], "{}");
    service.OnClosed(ana);
    shards.Poll();
    EXPECT_TRUE(bia->Got("playerLeft"));
    EXPECT_EQ(service.Counters().connections, 1);
}

// Whatever bytes arrive, the service answers or ignores them and stays whole.
TEST_F(MessageEntry, ArbitraryTextNeverBreaksTheService) {
    service.OnOpen(ana);
    Say(ana, R"({"op":"connect","appId":"quillo-truco","appVersion":"1.7"})");
    std::mt19937 random(7);
    const std::vector<std::string> pieces = {"{", "}", "[", "]", "\"op\"", ":", ",", "\"raiseEvent\"", "\"createRoom\"", "\"targets\"",
                                             "1e308", "-1", "null", "true", "\"\xC3\xA9\"", "\"room\"", "\"props\"", "{\"a\":1}"};
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        for (int n = static_cast<int>(random() % 12); n-- > 0;) text += pieces[random() % pieces.size()];
        EXPECT_NO_THROW(Say(ana, text)) << text;
    }
    EXPECT_TRUE(ana->closes.empty());
    EXPECT_GT(ana->sent.size(), 100u);  // answered, not dropped
}

// A cluster whose directory answers a name's claim only when the test says so.
struct HeldClaims : ClusterDirectory {
    const std::string& NodeId() const override { return id; }
    bool Reachable() const override { return true; }
    std::optional<NodeAddress> RoomNode(const std::string&) const override { return std::nullopt; }
    std::optional<NodeAddress> NodeForNewRoom() const override { return std::nullopt; }
    void ClaimName(const std::string&, std::function<void(bool)> done) override { claims.push_back(std::move(done)); }
    void ReleaseName(const std::string&) override {}
    std::string id = "t1";
    std::vector<std::function<void(bool)>> claims;
};

// A join read after the create that names its room waits for the room to be made, wherever the
// two connections and the room live: it is never told there is no such room. When the name turns
// out to be another node's, the waiting join hears that there is no such room after all.
TEST(RoomInTheMaking, AJoinReadAfterItsCreateWaitsForTheRoom) {
    struct Case { const char* name; bool cluster; bool claimWon; const char* creatorGets; const char* joinerGets; };
    const Case cases[] = {
        {"single server", false, true, "joinedRoom", "joinedRoom"},
        {"cluster, the claim won", true, true, "joinedRoom", "joinedRoom"},
        {"cluster, the claim lost", true, false, "createRoomFailed", "joinRoomFailed"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ServerSettings settings = Lenient();
        Shards shards{3, false};
        RealtimeService service{settings, shards};
        HeldClaims cluster;
        if (k.cluster) service.SetCluster(&cluster);
        auto ana = std::make_shared<FakePeer>(1, 1), bia = std::make_shared<FakePeer>(2, 2);
        for (auto& p : {ana, bia}) {
            service.OnOpen(p);
            service.OnMessage(p, R"({"op":"connect","appId":"quillo-truco","appVersion":"1.7"})");
        }
        shards.Poll();
        // A single server places rooms on the shards in turn, and this caller's thread is shard 0:
        // a first room takes shard 0 so that the next one is made on another shard, later.
        if (!k.cluster) service.OnMessage(bia, R"({"op":"createRoom","room":"antes","options":{"maxPlayers":1}})");
        if (!k.cluster) service.OnMessage(bia, R"({"op":"leaveRoom"})");
        shards.Poll();
        bia->sent.clear();
        // Both read before any shard runs what they handed on.
        service.OnMessage(ana, R"({"op":"createRoom","room":"mesa","options":{"maxPlayers":4}})");
        service.OnMessage(bia, R"({"op":"joinRoom","room":"mesa"})");
        shards.Poll();
        if (k.cluster) {
            ASSERT_EQ(cluster.claims.size(), 1u);
            EXPECT_FALSE(bia->Got("joinRoomFailed"));
            cluster.claims.front()(k.claimWon);
            shards.Poll();
        }
        EXPECT_TRUE(ana->Got(k.creatorGets));
        EXPECT_TRUE(bia->Got(k.joinerGets));
        if (!k.claimWon) {
            EXPECT_EQ(bia->sent.back().value("code", ""), "room-not-found");
        }
    }
}

// A thread that runs its housekeeping late tick after tick while busy all along refuses a share of
// the raised events (the sender hears server-busy once a second), and relays every one again once
// it is back on time. Late while idle (kept off a core by other programs) it sheds nothing.
TEST_F(MessageEntry, ABusyLateThreadShedsEventsUntilItCatchesUp) {
    service.OnOpen(ana);
    service.OnOpen(bia);
    for (auto& p : {ana, bia}) Say(p, R"({"op":"connect","appId":"quillo-truco","appVersion":"1.7"})");
    Say(ana, R"({"op":"createRoom","room":"mesa","options":{"maxPlayers":4}})");
    Say(bia, R"({"op":"joinRoom","room":"mesa"})");
    auto count = [](const FakePeer& p, const std::string& what) {
        return std::count_if(p.sent.begin(), p.sent.end(), [&](const json& j) { return j.value("op", "") == what || j.value("code", "") == what; });
    };
    auto raise = [&](int n) {
        bia->sent.clear();
        for (int i = 0; i < n; ++i) Say(ana, R"({"op":"raiseEvent","code":13,"receivers":0,"content":{}})");
        return count(*bia, "event");
    };
    auto t = Clock::now();
    std::chrono::nanoseconds cpu{};
    auto tick = [&](int lateMs, bool busy) {
        auto step = std::chrono::milliseconds(settings.tickIntervalMs + lateMs);
        t += step;
        cpu += busy ? std::chrono::nanoseconds(step) : std::chrono::nanoseconds(step) / 10;
        service.Tick(0, t, cpu);
    };
    tick(0, false);
    for (int i = 0; i < 10; ++i) tick(5 * settings.shedLateMs, false);  // late, but not for its own work
    EXPECT_EQ(raise(100), 100);
    for (int i = 0; i < 12; ++i) tick(5 * settings.shedLateMs, true);  // far behind, busy, tick after tick
    long busy = count(*ana, "server-busy");
    long relayed = raise(1000);
    EXPECT_LT(relayed, 200);  // at most a tenth goes on (and some always does)
    EXPECT_GT(relayed, 50);
    EXPECT_EQ(count(*ana, "server-busy"), busy + 1);
    EXPECT_EQ(service.Counters().eventsShed, static_cast<uint64_t>(1000 - relayed));
    for (int i = 0; i < 20; ++i) tick(0, true);
    EXPECT_EQ(raise(100), 100);
}

}  // namespace
