// Room chat against a real server: a channel named after a room is read and written only by the
// room's active players, who are unsubscribed when they leave and may come back after a rejoin;
// other channels stay open to everyone.
#include "net/chat_recorder.h"
#include "net/realtime_harness.h"

namespace QuilloTest {
namespace {

using Norvane::Chat::ChatClient;
using Norvane::Chat::ChatSettings;

// A player: its realtime client and its chat client, connected with the realtime user's proof.
struct Talker {
    explicit Talker(uint16_t port) : realtime(port) {
        ChatSettings s;
        s.port = port;
        chat = std::make_unique<ChatClient>(heard, s);
    }
    TestClient realtime;
    ChatRecorder heard;
    std::unique_ptr<ChatClient> chat;
};

class RoomChat : public ::testing::Test {
protected:
    ServerThread server;
    Talker ana{server.Port()}, bia{server.Port()}, eve{server.Port()};
    std::vector<Talker*> all{&ana, &bia, &eve};

    bool Pump(const std::function<bool()>& done, int maxMs = 5000) {
        std::vector<TestClient*> clients;
        for (auto* t : all) clients.push_back(&t->realtime);
        return PumpUntil(clients, [&] {
            for (auto* t : all) t->chat->Service();
            return done();
        }, maxMs);
    }
    void SetUp() override {
        for (auto* t : all) {
            ASSERT_TRUE(Connect(t->realtime));
            ASSERT_TRUE(t->chat->Connect("quillo-truco-chat", "1.1", {t->realtime->UserId(), t->realtime->AuthValues().Token}));
        }
        ASSERT_TRUE(Pump([&] { return ana.heard.connected && bia.heard.connected && eve.heard.connected; }));
        RoomOptions o = Options(4);
        o.PlayerTtl = 60000;
        ASSERT_TRUE(ana.realtime->OpCreateRoom("mesa", o));
        ASSERT_TRUE(Pump([&] { return ana.realtime->InRoom(); }));
        ASSERT_TRUE(bia.realtime->OpJoinRoom("mesa"));
        ASSERT_TRUE(Pump([&] { return bia.realtime->InRoom(); }));
    }
    bool Subscribed(Talker& t, const std::string& channel) {
        std::string ok = "sub:" + channel + ":ok";
        int before = t.heard.Count(ok);
        return t.chat->Subscribe({channel}, -1) && Pump([&] { return t.heard.Count(ok) > before; });
    }
    std::string Said(const Talker& t, const std::string& text) const { return "msg:mesa:" + t.realtime.client->UserId() + ":" + text; }
};

TEST_F(RoomChat, OnlyTheRoomsActivePlayersReadAndWriteItsChannel) {
    ASSERT_TRUE(Subscribed(ana, "mesa"));
    ASSERT_TRUE(ana.chat->PublishMessage("mesa", "só nós"));
    ASSERT_TRUE(Pump([&] { return ana.heard.Count(Said(ana, "só nós")) == 1; }));
    // An outsider gets neither the subscription nor the history, and cannot post.
    ASSERT_TRUE(eve.chat->Subscribe({"mesa"}, -1));
    ASSERT_TRUE(Pump([&] { return eve.heard.Count("sub:mesa:refused:not-member") == 1; }));
    ASSERT_TRUE(eve.chat->PublishMessage("mesa", "intruder"));
    ASSERT_TRUE(Pump([&] { return eve.heard.Count("error:not-member") == 1; }));
    // A member gets the history.
    ASSERT_TRUE(Subscribed(bia, "mesa"));
    ASSERT_TRUE(Pump([&] { return bia.heard.Count(Said(ana, "só nós")) == 1; }));
    ASSERT_TRUE(bia.chat->PublishMessage("mesa", "oi"));
    ASSERT_TRUE(Pump([&] { return ana.heard.Count(Said(bia, "oi")) == 1 && bia.heard.Count(Said(bia, "oi")) == 1; }));
    for (const auto& line : eve.heard.log) EXPECT_EQ(line.rfind("msg:", 0), std::string::npos) << line;
    // A channel that is no room's stays open to everyone.
    EXPECT_TRUE(Subscribed(eve, "lounge"));
}

TEST_F(RoomChat, APlayerWhoLeavesIsUnsubscribedAndMayComeBackAfterRejoining) {
    ASSERT_TRUE(Subscribed(ana, "mesa"));
    ASSERT_TRUE(Subscribed(bia, "mesa"));
    ASSERT_TRUE(bia.realtime->OpLeaveRoom(true));  // inactive: the seat is kept, the channel is not
    ASSERT_TRUE(Pump([&] { return bia.heard.Count("unsub:mesa") == 1; }));
    ASSERT_TRUE(ana.chat->PublishMessage("mesa", "cadê?"));
    ASSERT_TRUE(Pump([&] { return ana.heard.Count(Said(ana, "cadê?")) == 1; }));
    ASSERT_TRUE(bia.chat->Subscribe({"mesa"}, -1));
    ASSERT_TRUE(Pump([&] { return bia.heard.Count("sub:mesa:refused:not-member") == 1; }));
    ASSERT_TRUE(bia.realtime->OpRejoinRoom("mesa"));
    ASSERT_TRUE(Pump([&] { return bia.realtime->InRoom(); }));
    ASSERT_TRUE(Subscribed(bia, "mesa"));
    ASSERT_TRUE(Pump([&] { return bia.heard.Count(Said(ana, "cadê?")) == 1; }));
    // Leaving for good ends it as well.
    ASSERT_TRUE(ana.realtime->OpLeaveRoom(false));
    ASSERT_TRUE(Pump([&] { return ana.heard.Count("unsub:mesa") == 1; }));
    EXPECT_EQ(bia.heard.Count("unsub:mesa"), 1);
}

TEST_F(RoomChat, WhoeverSatOnTheChannelBeforeTheRoomExistedIsSentAway) {
    ASSERT_TRUE(Subscribed(eve, "sala"));
    ASSERT_TRUE(eve.chat->PublishMessage("sala", "cheguei antes"));
    ASSERT_TRUE(Pump([&] { return eve.heard.Count("msg:sala:" + eve.realtime->UserId() + ":cheguei antes") == 1; }));
    ASSERT_TRUE(ana.realtime->OpLeaveRoom(false));
    ASSERT_TRUE(Pump([&] { return !ana.realtime->InRoom(); }));
    ASSERT_TRUE(ana.realtime->OpCreateRoom("sala", Options(4)));
    ASSERT_TRUE(Pump([&] { return eve.heard.Count("unsub:sala") == 1 && ana.realtime->InRoom(); }));
    ASSERT_TRUE(Subscribed(ana, "sala"));
    Pump([] { return false; }, 50);
    EXPECT_EQ(std::count_if(ana.heard.log.begin(), ana.heard.log.end(), [](const std::string& l) { return l.rfind("msg:sala:", 0) == 0; }), 0);
}

}  // namespace
}  // namespace QuilloTest
