// Bad input, table by table: each gets its error reply or a clean close, and the server goes on
// serving a bystander in a room.
#include "net/realtime_harness.h"
#include "server/raw_peer.h"

namespace QuilloTest {
namespace {

using nlohmann::json;

ZQ::Server::ServerSettings Strict() {
    auto s = ServerThread::Defaults();
    s.maxMessageBytes = 4096;
    s.maxRoomProperties = 4;
    s.maxPropertyValueBytes = 256;
    return s;
}

class BadInput : public ::testing::Test {
protected:
    ServerThread server{Strict()};
    TestClient host{server.Port()}, guest{server.Port()};

    void SetUp() override {
        ASSERT_TRUE(Connect(host));
        ASSERT_TRUE(Connect(guest));
        ASSERT_TRUE(host->OpCreateRoom("safe", Options(4)));
        ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return host->InRoom(); }));
        ASSERT_TRUE(guest->OpJoinRoom("safe"));
        ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return guest->InRoom(); }));
    }
    void TearDown() override {
        // The bystanders' room still works after every case.
        host.rec.events.clear();
        ASSERT_TRUE(guest->OpRaiseEvent(3, {{"KG_PR", "{}"}}, ReceiverGroup::All));
        EXPECT_TRUE(PumpUntil({&host, &guest}, [&] { return host.rec.events.size() == 1; }));
        EXPECT_EQ(host->CurrentRoom()->PlayerCount(), 2);
    }
};

struct ErrorCase {
    const char* name;
    bool connectFirst;
    bool enterRoomFirst;
    std::string text;
    std::string replyOp;  // "error" or a failure reply
    std::string code;
};

TEST_F(BadInput, EachBadMessageGetsItsErrorAndTheConnectionStaysUsable) {
    std::string deep(40, '[');
    deep += std::string(40, ']');
    const std::vector<ErrorCase> cases = {
        {"not JSON", false, false, "hello there", "error", "bad-request"},
        {"truncated JSON", true, false, R"({"op":"joinLobby","lobby":)", "error", "bad-request"},
        {"JSON but not an object", false, false, "[1,2,3]", "error", "bad-request"},
        {"op of the wrong type", false, false, R"({"op":7})", "error", "bad-request"},
        {"nested too deeply", true, false, deep, "error", "bad-request"},
        {"unknown operation", true, false, R"({"op":"teleport"})", "error", "unknown-op"},
        {"operation before connect", false, false, R"({"op":"joinLobby","lobby":"x"})", "error", "not-connected"},
        {"second connect", true, false, R"({"op":"connect","appId":"quillo-truco","appVersion":"1.7"})", "error", "already-connected"},
        {"room name of the wrong type", true, false, R"({"op":"joinRoom","room":7})", "joinRoomFailed", "bad-request"},
        {"room name too long", true, false, json{{"op", "joinRoom"}, {"room", std::string(300, 'x')}}.dump(), "joinRoomFailed", "bad-request"},
        {"maxPlayers out of range", true, false, R"({"op":"createRoom","room":"r","options":{"maxPlayers":1000}})", "createRoomFailed", "bad-request"},
        {"options of the wrong type", true, false, R"({"op":"createRoom","room":"r","options":"big"})", "createRoomFailed", "bad-request"},
        {"master-only keys not a list", true, false, R"({"op":"createRoom","room":"r","options":{"masterOnlyProps":"Teams"}})", "createRoomFailed", "bad-request"},
        {"master-only key not a string", true, false, R"({"op":"createRoom","room":"r","options":{"masterOnlyProps":[7]}})", "createRoomFailed", "bad-request"},
        {"master-only key empty", true, false, R"({"op":"createRoom","room":"r","options":{"masterOnlyProps":[""]}})", "createRoomFailed", "bad-request"},
        {"more master-only keys than room properties", true, false,
         R"({"op":"createRoom","room":"r","options":{"masterOnlyProps":["a","b","c","d","e"]}})", "createRoomFailed", "bad-request"},
        {"master-only keys in join random's options", true, false,
         R"({"op":"joinRandom","maxPlayers":3,"createIfNone":true,"options":{"masterOnlyProps":{}}})", "joinRandomFailed", "bad-request"},
        {"join random props not an object", true, false, R"({"op":"joinRandom","props":[1]})", "joinRandomFailed", "bad-request"},
        {"event outside a room", true, false, R"({"op":"raiseEvent","code":1})", "error", "not-in-room"},
        {"event code above a byte", true, true, R"({"op":"raiseEvent","code":300,"receivers":1})", "error", "bad-request"},
        {"event receivers unknown", true, true, R"({"op":"raiseEvent","code":3,"receivers":9})", "error", "bad-request"},
        {"event content not a table", true, true, R"({"op":"raiseEvent","code":3,"content":"x"})", "error", "bad-request"},
        {"event with both receivers and targets", true, true, R"({"op":"raiseEvent","code":3,"receivers":1,"targets":[1]})", "error", "bad-request"},
        {"event targets empty", true, true, R"({"op":"raiseEvent","code":3,"targets":[]})", "error", "bad-request"},
        {"event targets repeated", true, true, R"({"op":"raiseEvent","code":3,"targets":[1,1]})", "error", "bad-request"},
        {"event target zero", true, true, R"({"op":"raiseEvent","code":3,"targets":[0]})", "error", "bad-request"},
        {"event target not an integer", true, true, R"({"op":"raiseEvent","code":3,"targets":[1.5]})", "error", "bad-request"},
        {"event targets not a list", true, true, R"({"op":"raiseEvent","code":3,"targets":2})", "error", "bad-request"},
        {"event targets longer than a room", true, true,
         R"({"op":"raiseEvent","code":3,"targets":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]})", "error", "bad-request"},
        {"too many room properties", true, true, R"({"op":"setRoomProps","props":{"a":1,"b":2,"c":3,"d":4,"e":5}})", "error", "bad-request"},
        {"property value too large", true, true, json{{"op", "setRoomProps"}, {"props", {{"a", std::string(400, 'v')}}}}.dump(), "error", "bad-request"},
        {"player properties not a table", true, true, R"({"op":"setPlayerProps","props":[1]})", "error", "bad-request"},
        {"room options outside a room", true, false, R"({"op":"setRoomOptions","isOpen":false})", "error", "not-in-room"},
        {"leave when not in a room", true, false, R"({"op":"leaveRoom"})", "error", "not-in-room"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        RawPeer peer(server.Port());
        ASSERT_TRUE(peer.WaitOpened());
        if (k.connectFirst) {
            ASSERT_NE(peer.Connect(), nullptr);
        }
        if (k.enterRoomFirst) {
            peer.SendJson(json{{"op", "createRoom"}, {"room", std::string("own-") + std::to_string(&k - cases.data())}});
            ASSERT_NE(peer.WaitOp("joinedRoom"), nullptr);
        }
        peer.Send(k.text);
        const json* reply = peer.WaitOp(k.replyOp);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->value("code", ""), k.code);
        // Still served afterwards.
        peer.Send(R"({"op":"ping"})");
        EXPECT_NE(peer.WaitOp("pong"), nullptr);
        EXPECT_FALSE(peer.closed);
    }
}

TEST_F(BadInput, AnOversizedMessageClosesTheConnection) {
    RawPeer peer(server.Port());
    ASSERT_NE(peer.Connect(), nullptr);
    peer.SendJson(json{{"op", "setNickname"}, {"nickname", std::string(5000, 'n')}});
    ASSERT_TRUE(peer.WaitClosed());
    EXPECT_EQ(peer.closeCode, 1009);  // the WebSocket close code "message too big"
}

TEST_F(BadInput, AFloodIsRateLimitedThenClosed) {
    RawPeer peer(server.Port());
    ASSERT_NE(peer.Connect(), nullptr);
    for (int i = 0; i < 400; ++i) peer.Send(R"({"op":"ping"})");
    ASSERT_TRUE(peer.WaitClosed());
    EXPECT_EQ(peer.ByeReason(), "flood");
    bool limited = std::any_of(peer.received.begin(), peer.received.end(),
                               [](const json& j) { return j.value("code", "") == "rate-limited"; });
    EXPECT_TRUE(limited);
}

TEST_F(BadInput, AnEventClaimingAnotherSenderIsStampedWithTheTrueOne) {
    RawPeer peer(server.Port());
    ASSERT_NE(peer.Connect(), nullptr);
    peer.Send(R"({"op":"joinRoom","room":"safe"})");
    const json* joined = peer.WaitOp("joinedRoom");
    ASSERT_NE(joined, nullptr);
    int actor = (*joined)["actor"];
    ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return host->CurrentRoom()->PlayerCount() == 3; }));
    peer.SendJson(json{{"op", "raiseEvent"}, {"code", 13}, {"receivers", 0}, {"sender", 1}, {"actor", 1},
                   {"content", {{"KD_PUC", "{}"}}}});
    ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return host.rec.events.size() == 1; }));
    EXPECT_EQ(host.rec.events[0].Sender, actor);
    EXPECT_NE(host.rec.events[0].Sender, 1);
    peer.Send(R"({"op":"leaveRoom"})");
    ASSERT_NE(peer.WaitOp("leftRoom"), nullptr);
}

TEST_F(BadInput, RefusedConnectsCloseWithTheirReason) {
    struct Case { const char* name; json connect; std::string reason; };
    const std::vector<Case> cases = {
        {"wrong application id", {{"op", "connect"}, {"appId", "other"}, {"appVersion", "1.7"}}, "app-mismatch"},
        {"missing version", {{"op", "connect"}, {"appId", "quillo-truco"}}, "app-mismatch"},
        {"unknown user id", {{"op", "connect"}, {"appId", "quillo-truco"}, {"appVersion", "1.7"}, {"userId", "nobody"}, {"token", "x"}}, "unknown-user"},
        {"another user's id with a wrong token",
         {{"op", "connect"}, {"appId", "quillo-truco"}, {"appVersion", "1.7"}, {"userId", host->UserId()}, {"token", "guess"}},
         "bad-token"},
        {"another user's id without a token", {{"op", "connect"}, {"appId", "quillo-truco"}, {"appVersion", "1.7"}, {"userId", host->UserId()}}, "bad-token"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        RawPeer peer(server.Port());
        ASSERT_TRUE(peer.WaitOpened());
        peer.SendJson(k.connect);
        ASSERT_TRUE(peer.WaitClosed());
        EXPECT_EQ(peer.ByeReason(), k.reason);
    }
    // The impersonation attempts did not disturb the real user.
    EXPECT_TRUE(host->IsConnectedAndReady());
}

TEST_F(BadInput, APeerThatNeverSendsConnectIsClosed) {
    auto s = ServerThread::Defaults();
    s.connectTimeoutMs = 100;
    ServerThread quick(s);
    RawPeer peer(quick.Port());
    ASSERT_TRUE(peer.WaitOpened());
    ASSERT_TRUE(peer.WaitClosed());
    EXPECT_EQ(peer.ByeReason(), "connect-timeout");
}

}  // namespace
}  // namespace QuilloTest
