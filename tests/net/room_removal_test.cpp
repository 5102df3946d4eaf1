// A room's master removes a player: only the master may, only another player of the room, and the
// removed player is told, is out of the room (and of its chat) and is refused at the door for the
// block's time, whether it asks by the room's name, by quick play or after coming back as the same
// user through a reconnect; once the time is up it may enter again.
#include "net/chat_recorder.h"
#include "net/realtime_harness.h"

namespace QuilloTest {
namespace {

ZQ::Server::ServerSettings Blocking(int ms) {
    auto s = ServerThread::Defaults();
    s.removalBlockMs = ms;
    return s;
}

class RoomRemoval : public ::testing::Test {
protected:
    explicit RoomRemoval(int blockMs = 10 * 60 * 1000) : server(Blocking(blockMs)) {}
    ServerThread server;
    TestClient ana{server.Port(), "Ana"}, bia{server.Port(), "Bia"}, caio{server.Port(), "Caio"};
    std::vector<TestClient*> all{&ana, &bia, &caio};

    void SetUp() override {
        for (auto* c : all) ASSERT_TRUE(Connect(*c));
        RoomOptions o = Options(4, {{"Set_Count", 3}});
        o.PlayerTtl = 60000;
        ASSERT_TRUE(ana->OpCreateRoom("mesa", o));
        ASSERT_TRUE(PumpUntil(all, [&] { return ana->InRoom(); }));
        for (auto* c : {&bia, &caio}) {
            ASSERT_TRUE((*c)->OpJoinRoom("mesa"));
            ASSERT_TRUE(PumpUntil(all, [&] { return (*c)->InRoom(); }));
        }
        ASSERT_TRUE(PumpUntil(all, [&] { return ana->CurrentRoom()->PlayerCount() == 3; }));
    }
    int ActorOf(TestClient& c) { return c->LocalPlayer().ActorNumber; }
    bool Entered(TestClient& c, const std::function<void()>& ask) {
        const std::size_t before = c.rec.log.size();
        ask();
        PumpUntil(all, [&] {
            for (std::size_t i = before; i < c.rec.log.size(); ++i)
                if (c.rec.log[i] == "joined" || c.rec.log[i].find("Failed:") != std::string::npos) return true;
            return false;
        });
        return c->InRoom();
    }
    std::string LastFailure(TestClient& c) {
        for (auto it = c.rec.log.rbegin(); it != c.rec.log.rend(); ++it)
            if (it->find("Failed:") != std::string::npos) return *it;
        return "";
    }
};

TEST_F(RoomRemoval, OnlyTheMasterRemovesAndOnlyAnotherPlayerOfTheRoom) {
    struct Case {
        const char* name;
        TestClient* asker;
        int actor;
        const char* error;  // the refusal, or empty when the player goes
    };
    const Case cases[] = {
        {"a player who is not the master", &bia, ActorOf(caio), "error:removePlayer:not-master"},
        {"the master itself", &ana, ActorOf(ana), "error:removePlayer:bad-request"},
        {"an actor nobody is", &ana, 99, "error:removePlayer:bad-request"},
        {"a player of the room", &ana, ActorOf(caio), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE((*c.asker)->OpRemovePlayer(c.actor));
        if (*c.error) {
            EXPECT_TRUE(PumpUntil(all, [&] { return c.asker->rec.Has(c.error); }));
            EXPECT_EQ(ana->CurrentRoom()->PlayerCount(), 3);
        } else {
            EXPECT_TRUE(PumpUntil(all, [&] { return caio.rec.Has("removed") && ana->CurrentRoom()->PlayerCount() == 2; }));
            EXPECT_FALSE(caio->InRoom());
            EXPECT_FALSE(caio.rec.Has("leftRoom")) << "told it was removed, not that it left";
            EXPECT_TRUE(PumpUntil(all, [&] { return bia->CurrentRoom()->PlayerCount() == 2; }));
        }
    }
}

TEST_F(RoomRemoval, TheRemovedPlayerIsKeptOutByNameByQuickPlayAndThroughAReconnect) {
    ASSERT_TRUE(ana->OpRemovePlayer(ActorOf(caio)));
    ASSERT_TRUE(PumpUntil(all, [&] { return caio.rec.Has("removed"); }));
    EXPECT_FALSE(Entered(caio, [&] { caio->OpJoinRoom("mesa"); }));
    EXPECT_EQ(LastFailure(caio), "joinFailed:removed");
    EXPECT_FALSE(Entered(caio, [&] { caio->OpJoinRandomRoom({{"Set_Count", 3}}, 4); }));
    EXPECT_EQ(LastFailure(caio), "randomFailed:no-match") << "the room is no candidate for it";

    // Caio drops and comes back as the same user, with its token.
    const std::string user = caio->UserId();
    caio->Disconnect();
    ASSERT_TRUE(PumpUntil(all, [&] { return caio->State() == ClientState::Disconnected; }));
    ASSERT_TRUE(caio->ReconnectAndRejoin());
    EXPECT_FALSE(Entered(caio, [] {}));
    ASSERT_TRUE(caio->IsConnectedAndReady());
    EXPECT_EQ(caio->UserId(), user) << "the server still knows the user it keeps out";
    EXPECT_FALSE(Entered(caio, [&] { caio->OpJoinRoom("mesa"); }));
    EXPECT_EQ(LastFailure(caio), "joinFailed:removed");
}

class ShortRemoval : public RoomRemoval {
protected:
    ShortRemoval() : RoomRemoval(200) {}
};

TEST_F(ShortRemoval, OnceTheBlocksTimeIsUpTheDoorOpens) {
    ASSERT_TRUE(ana->OpRemovePlayer(ActorOf(caio)));
    ASSERT_TRUE(PumpUntil(all, [&] { return caio.rec.Has("removed"); }));
    PumpFor(all, 400);
    EXPECT_TRUE(Entered(caio, [&] { caio->OpJoinRoom("mesa"); }));
}

}  // namespace
}  // namespace QuilloTest
