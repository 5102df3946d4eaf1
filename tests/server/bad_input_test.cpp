// Bad input, table by table: each gets its error reply or a clean close, and the server goes on
// serving a bystander in a room.
#include "server/bystander_room.h"
#include "server/raw_peer.h"
#include "server/stalled_peer.h"

namespace QuilloTest {
namespace {

using nlohmann::json;

// Sends malformed, oversized, forged and too frequent messages to a running server and checks the
// answer to each kind: an error reply on a connection that stays usable, a "bye" with a reason
// before the close, or a bare WebSocket close code. Most tests run on the BadInput fixture, whose
// server has the small limits set here, so that short messages can pass them. Raw peers send the
// bad input, while the fixture's host and guest, ordinary clients in the room "safe", show what
// the rest of the room sees. Tests that need other timing or rate limits start a server of their
// own.
ZQ::Server::ServerSettings Strict() {
    auto s = ServerThread::Defaults();
    // Room enough for the longest table row that must get an error reply, and less than the
    // 5,000-character nickname that must close the connection.
    s.maxMessageBytes = 4096;
    // Rows with five keys, whether properties or master-only keys, are one past this.
    s.maxRoomProperties = 4;
    // A value of 400 characters is over this and one of 250 is under it, so the rows with three
    // values of 250 can only fail on the total.
    s.maxPropertyValueBytes = 256;
    // Three values of 250 make 750 bytes, past this total although each value is allowed and three
    // keys are fewer than four.
    s.maxRoomPropertiesBytes = 600;
    s.maxPlayerPropertiesBytes = 600;
    return s;
}

class BadInput : public BystanderRoomTest {
protected:
    BadInput() : BystanderRoomTest(Strict()) {}
};

// One row of the table: the state to bring a fresh peer to, the text to send and the reply to
// expect. The text is raw, not a json value, because some rows are not JSON at all.
struct ErrorCase {
    const char* name;
    bool connectFirst;
    // Needs connectFirst as well, since a room can only be created after the connect.
    bool enterRoomFirst;
    std::string text;
    std::string replyOp;  // "error" or a failure reply
    std::string code;
};

// The rows pin down which reply a client gets as well as the refusal itself. Creating and joining
// rooms fail with their own reply (createRoomFailed, joinRoomFailed, joinRandomFailed), and
// rejoinRoom shares joinRoomFailed; the other operations get a plain "error". Properties past
// their total give "limit" when set later, but "bad-request" when they come with createRoom.
TEST_F(BadInput, EachBadMessageGetsItsErrorAndTheConnectionStaysUsable) {
    // Forty arrays inside one another: well-formed JSON of only 80 bytes, so neither the syntax
    // nor the size is at fault.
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
        {"receivers as a text", true, true, R"({"op":"raiseEvent","code":3,"receivers":"1"})", "error", "bad-request"},
        {"receivers as a fraction", true, true, R"({"op":"raiseEvent","code":3,"receivers":1.5})", "error", "bad-request"},
        {"receivers as a flag", true, true, R"({"op":"raiseEvent","code":3,"receivers":true})", "error", "bad-request"},
        {"event content null", true, true, R"({"op":"raiseEvent","code":3,"content":null})", "error", "bad-request"},
        {"event code missing", true, true, R"({"op":"raiseEvent","receivers":1})", "error", "bad-request"},
        {"event code as a text", true, true, R"({"op":"raiseEvent","code":"3"})", "error", "bad-request"},
        {"event code beyond any integer", true, true, R"({"op":"raiseEvent","code":18446744073709551615})", "error", "bad-request"},
        {"maxPlayers as a fraction", true, false, R"({"op":"createRoom","room":"r","options":{"maxPlayers":2.5}})", "createRoomFailed", "bad-request"},
        {"isOpen as a text", true, false, R"({"op":"createRoom","room":"r","options":{"isOpen":"yes"}})", "createRoomFailed", "bad-request"},
        {"isVisible as a number", true, false, R"({"op":"createRoom","room":"r","options":{"isVisible":0}})", "createRoomFailed", "bad-request"},
        {"publishUserId as a text", true, false, R"({"op":"createRoom","room":"r","options":{"publishUserId":"no"}})", "createRoomFailed", "bad-request"},
        {"playerTtl far too large", true, false, R"({"op":"createRoom","room":"r","options":{"playerTtl":1e30}})", "createRoomFailed", "bad-request"},
        {"emptyRoomTtl negative", true, false, R"({"op":"createRoom","room":"r","options":{"emptyRoomTtl":-5}})", "createRoomFailed", "bad-request"},
        {"room props not a table", true, false, R"({"op":"createRoom","room":"r","options":{"props":[1]}})", "createRoomFailed", "bad-request"},
        {"lobby keys not a list", true, false, R"({"op":"createRoom","room":"r","options":{"lobbyProps":"a"}})", "createRoomFailed", "bad-request"},
        {"join random size as a fraction", true, false, R"({"op":"joinRandom","maxPlayers":2.5})", "joinRandomFailed", "bad-request"},
        {"join random create flag as a text", true, false, R"({"op":"joinRandom","maxPlayers":3,"createIfNone":"yes"})", "joinRandomFailed", "bad-request"},
        {"join random props null", true, false, R"({"op":"joinRandom","props":null})", "joinRandomFailed", "bad-request"},
        {"join random room as a number", true, false, R"({"op":"joinRandom","room":5})", "joinRandomFailed", "bad-request"},
        {"join password as a number", true, false, R"({"op":"joinRoom","room":"safe","password":5})", "joinRoomFailed", "bad-request"},
        {"rejoin without a room", true, false, R"({"op":"rejoinRoom"})", "joinRoomFailed", "bad-request"},
        {"leave flag as a text", true, true, R"({"op":"leaveRoom","inactive":"yes"})", "error", "bad-request"},
        {"room options flag as a text", true, true, R"({"op":"setRoomOptions","isOpen":"yes"})", "error", "bad-request"},
        {"room options time as a fraction", true, true, R"({"op":"setRoomOptions","playerTtl":0.5})", "error", "bad-request"},
        {"master actor as a text", true, true, R"({"op":"setMaster","actor":"1"})", "error", "bad-request"},
        {"room props missing", true, true, R"({"op":"setRoomProps"})", "error", "bad-request"},
        {"nickname as a number", true, false, R"({"op":"setNickname","nickname":5})", "error", "bad-request"},
        {"nickname with a NUL", true, false, R"({"op":"setNickname","nickname":"a\u0000b"})", "error", "bad-request"},
        {"nickname with an ESC", true, false, R"({"op":"setNickname","nickname":"\u001b[31mred"})", "error", "bad-request"},
        {"lobby with a line break", true, false, R"({"op":"joinLobby","lobby":"a\nb"})", "error", "bad-request"},
        {"lobby missing", true, false, R"({"op":"joinLobby"})", "error", "bad-request"},
        {"room name with an ESC", true, false, R"({"op":"createRoom","room":"\u001bx"})", "createRoomFailed", "bad-request"},
        {"too many room properties", true, true, R"({"op":"setRoomProps","props":{"a":1,"b":2,"c":3,"d":4,"e":5}})", "error", "bad-request"},
        {"property value too large", true, true, json{{"op", "setRoomProps"}, {"props", {{"a", std::string(400, 'v')}}}}.dump(), "error", "bad-request"},
        {"room properties past their total", true, true,
         json{{"op", "setRoomProps"}, {"props", {{"a", std::string(250, 'v')}, {"b", std::string(250, 'v')}, {"c", std::string(250, 'v')}}}}.dump(),
         "error", "limit"},
        {"player properties past their total", true, false,
         json{{"op", "setPlayerProps"}, {"props", {{"a", std::string(250, 'v')}, {"b", std::string(250, 'v')}, {"c", std::string(250, 'v')}}}}.dump(),
         "error", "limit"},
        {"room created with properties past their total", true, false,
         json{{"op", "createRoom"}, {"options", {{"props", {{"a", std::string(250, 'v')}, {"b", std::string(250, 'v')}, {"c", std::string(250, 'v')}}}}}}.dump(),
         "createRoomFailed", "bad-request"},
        {"player properties not a table", true, true, R"({"op":"setPlayerProps","props":[1]})", "error", "bad-request"},
        {"room options outside a room", true, false, R"({"op":"setRoomOptions","isOpen":false})", "error", "not-in-room"},
        {"leave when not in a room", true, false, R"({"op":"leaveRoom"})", "error", "not-in-room"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // A new peer for each row, so that no connection or room state carries over from the row
        // before.
        RawPeer peer(server.Port());
        // Enough for the rows that speak before connecting: the socket is open, but no connect has
        // been sent.
        ASSERT_TRUE(peer.WaitOpened());
        if (k.connectFirst) {
            ASSERT_NE(peer.Connect(), nullptr);
        }
        if (k.enterRoomFirst) {
            // The row's index makes the room name its own, so a row does not depend on the room of
            // an earlier one being gone; the first row that enters a room, at index 19, creates
            // "own-19". The subtraction works only because k is a reference into cases; with a
            // copy the pointers would be unrelated.
            peer.SendJson(json{{"op", "createRoom"}, {"room", std::string("own-") + std::to_string(&k - cases.data())}});
            ASSERT_NE(peer.WaitOp("joinedRoom"), nullptr);
        }
        peer.Send(k.text);
        // Waits for the expected operation by name, so a refusal sent under another reply ends in
        // a null here and not in a misleading code.
        const json* reply = peer.WaitOp(k.replyOp);
        ASSERT_NE(reply, nullptr);
        // The default makes a reply without a code fail the comparison instead of throwing.
        EXPECT_EQ(reply->value("code", ""), k.code);
        // Still served afterwards.
        peer.Send(R"({"op":"ping"})");
        // Ping is answered before the connect too, so this check holds for the rows that never
        // connected.
        EXPECT_NE(peer.WaitOp("pong"), nullptr);
        EXPECT_FALSE(peer.closed);
    }
}

// Unlike the rows above, a message over the size limit is not answered: the connection ends with a
// WebSocket close code. The nickname alone, at 5,000 bytes, is past the 4,096 allowed.
TEST_F(BadInput, AnOversizedMessageClosesTheConnection) {
    RawPeer peer(server.Port());
    ASSERT_NE(peer.Connect(), nullptr);
    peer.SendJson(json{{"op", "setNickname"}, {"nickname", std::string(5000, 'n')}});
    ASSERT_TRUE(peer.WaitClosed());
    EXPECT_EQ(peer.closeCode, 1009);  // the WebSocket close code "message too big"
}

// Strict leaves the rate limits at their defaults, and a thousand pings sent without a pause must
// run through both stages: first some messages are dropped with a "rate-limited" error, then the
// peer is closed for flooding.
TEST_F(BadInput, AFloodIsRateLimitedThenClosed) {
    RawPeer peer(server.Port());
    ASSERT_NE(peer.Connect(), nullptr);
    for (int i = 0; i < 1000; ++i) peer.Send(R"({"op":"ping"})");
    ASSERT_TRUE(peer.WaitClosed());
    EXPECT_EQ(peer.ByeReason(), "flood");
    // Searched only after the close, when the peer has taken in all it will get; the error can
    // stand anywhere among the pongs.
    bool limited = std::any_of(peer.received.begin(), peer.received.end(),
                               [](const json& j) { return j.value("code", "") == "rate-limited"; });
    EXPECT_TRUE(limited);
}

// The message carries forged "sender" and "actor" fields naming actor 1, which is the host itself.
// The host must see the number the server gave the peer on joining.
TEST_F(BadInput, AnEventClaimingAnotherSenderIsStampedWithTheTrueOne) {
    RawPeer peer(server.Port());
    ASSERT_NE(peer.Connect(), nullptr);
    peer.Send(R"({"op":"joinRoom","room":"safe"})");
    const json* joined = peer.WaitOp("joinedRoom");
    ASSERT_NE(joined, nullptr);
    int actor = (*joined)["actor"];
    // The host has to know the newcomer before the event comes; three players are the host, the
    // guest and this peer.
    ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return host->CurrentRoom()->PlayerCount() == 3; }));
    peer.SendJson(json{{"op", "raiseEvent"}, {"code", 13}, {"receivers", 0}, {"sender", 1}, {"actor", 1},
                   {"content", {{"KD_PUC", "{}"}}}});
    ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return host.rec.events.size() == 1; }));
    EXPECT_EQ(host.rec.events[0].Sender, actor);
    // Guards the check above: had the peer been given number 1, the forged and the true sender
    // would look the same.
    EXPECT_NE(host.rec.events[0].Sender, 1);
    // Leaves "safe" with its two first members, and waits for the reply so that this is done
    // before the fixture is taken down.
    peer.Send(R"({"op":"leaveRoom"})");
    ASSERT_NE(peer.WaitOp("leftRoom"), nullptr);
}

// One member raising events of 6,000 keys (53 KB, within the message size) would make every other
// client of the room read an object of 6,000 members per event: the server refuses the event, and
// the room gets nothing of it.
class WideObjects : public BystanderRoomTest {};

// Runs without the Strict limits, under which this message would already be too large and would
// close the connection. The sender must get an error, and the watcher, a third party in the same
// room, must hear nothing of the event.
TEST_F(WideObjects, AnEventOfThousandsOfKeysIsRefusedAndNeverRelayed) {
    RawPeer sender(server.Port()), watcher(server.Port());
    for (RawPeer* p : {&sender, &watcher}) {
        ASSERT_NE(p->Connect(), nullptr);
        p->Send(R"({"op":"joinRoom","room":"safe"})");
        ASSERT_NE(p->WaitOp("joinedRoom"), nullptr);
    }
    json content = json::object();
    // The keys "0" to "5999" with a one-digit value keep the message as small as so many members
    // allow.
    for (int i = 0; i < 6000; ++i) content[std::to_string(i)] = 0;
    const std::string wide = json{{"op", "raiseEvent"}, {"code", 1}, {"receivers", 0}, {"content", content}}.dump();
    // Makes sure that the refusal below is for the number of keys and not for the size.
    ASSERT_LT(wide.size(), ServerThread::Defaults().maxMessageBytes);
    sender.Send(wide);
    // Waiting for the refusal here also fixes the order: the server has dealt with the wide event
    // before the guest raises the next one.
    const json* error = sender.WaitOp("error");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->value("code", ""), "bad-request");
    // The next event of the room is the first the watcher hears.
    ASSERT_TRUE(guest->OpRaiseEvent(3, {{"KG_PR", "{}"}}, Norvane::Multiplayer::ReceiverGroup::Others));
    // Had the wide event been relayed, it would have come first, with code 1 instead of 3.
    const json* first = watcher.WaitOp("event");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value("code", 0), 3);
    for (RawPeer* p : {&sender, &watcher}) {
        p->Send(R"({"op":"leaveRoom"})");
        ASSERT_NE(p->WaitOp("leftRoom"), nullptr);
    }
}

// A refused connect is final: where a bad operation leaves the connection open, here the server
// says "bye" with the reason and closes. The attempts on the host's user id use the id of a client
// that is connected at that moment.
TEST_F(BadInput, RefusedConnectsCloseWithTheirReason) {
    struct Case { const char* name; json connect; std::string reason; };
    // The shape is checked before the meaning: a numeric token for the host's real id is
    // "bad-request", not "bad-token", and a numeric application id is not "app-mismatch". A
    // missing version counts as a mismatch, and a missing token is answered like a wrong one.
    const std::vector<Case> cases = {
        {"wrong application id", {{"op", "connect"}, {"appId", "other"}, {"appVersion", "1.7"}}, "app-mismatch"},
        {"missing version", {{"op", "connect"}, {"appId", "quillo-truco"}}, "app-mismatch"},
        {"unknown user id", {{"op", "connect"}, {"appId", "quillo-truco"}, {"appVersion", "1.7"}, {"userId", "nobody"}, {"token", "x"}}, "unknown-user"},
        {"another user's id with a wrong token",
         {{"op", "connect"}, {"appId", "quillo-truco"}, {"appVersion", "1.7"}, {"userId", host->UserId()}, {"token", "guess"}},
         "bad-token"},
        {"another user's id without a token", {{"op", "connect"}, {"appId", "quillo-truco"}, {"appVersion", "1.7"}, {"userId", host->UserId()}}, "bad-token"},
        {"props of the wrong type", {{"op", "connect"}, {"appId", "quillo-truco"}, {"appVersion", "1.7"}, {"props", "x"}}, "bad-request"},
        {"statistics flag as a text", {{"op", "connect"}, {"appId", "quillo-truco"}, {"appVersion", "1.7"}, {"lobbyStats", "yes"}}, "bad-request"},
        {"region as a number", {{"op", "connect"}, {"appId", "quillo-truco"}, {"appVersion", "1.7"}, {"region", 1}}, "bad-request"},
        {"token as a number", {{"op", "connect"}, {"appId", "quillo-truco"}, {"appVersion", "1.7"}, {"userId", host->UserId()}, {"token", 1}}, "bad-request"},
        {"application id as a number", {{"op", "connect"}, {"appId", 1}, {"appVersion", "1.7"}}, "bad-request"},
        {"nickname with an ESC", {{"op", "connect"}, {"appId", "quillo-truco"}, {"appVersion", "1.7"}, {"nickname", "\x1b"}}, "bad-request"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        RawPeer peer(server.Port());
        // Only the socket is opened, since the peer's own Connect would send a valid connect
        // before the one under test.
        ASSERT_TRUE(peer.WaitOpened());
        peer.SendJson(k.connect);
        ASSERT_TRUE(peer.WaitClosed());
        EXPECT_EQ(peer.ByeReason(), k.reason);
    }
    // The impersonation attempts did not disturb the real user.
    EXPECT_TRUE(host->IsConnectedAndReady());
}

// An open WebSocket is not yet a client: the peer must also send its connect in time. This needs
// its own server, because a limit of 100 ms should not apply to the fixture's clients.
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

namespace QuilloTest {
namespace {

// n counts copies of s, not bytes: 33 copies of a two-byte character make 66 bytes. Zero or a
// negative n gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The limit is 64 characters for nicknames, property keys and room names. The guest's view is
// checked, not the host's, because a change seen there has passed through the server; player 1 is
// the host.
TEST_F(BadInput, NamesAndKeysAreMeasuredInCharactersNotBytes) {
    const std::string e = "\xC3\xA9";  // two bytes, one character
    // 33 characters are 66 bytes, so a limit of 64 counted in bytes would refuse this name.
    host->SetNickName(Repeat(e, 33));
    ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return guest->CurrentRoom()->GetPlayer(1)->NickName == Repeat(e, 33); }));
    // The largest name allowed, 128 bytes long; one character more is refused below.
    host->SetNickName(Repeat(e, 64));
    ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return guest->CurrentRoom()->GetPlayer(1)->NickName == Repeat(e, 64); }));
    host->SetNickName(Repeat(e, 65));
    // The refusal reaches the client as a recorded error that names the operation and the code.
    ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return host.rec.Has("error:setNickname:bad-request"); }));
    ASSERT_TRUE(host->OpSetRoomProperties({{Repeat(e, 64), 1}}));
    ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return guest->CurrentRoom()->CustomProperties.contains(Repeat(e, 64)); }));
    RawPeer peer(server.Port());
    ASSERT_NE(peer.Connect(), nullptr);
    // Room names go through a raw peer, as the host and the guest are already in a room.
    peer.SendJson(nlohmann::json{{"op", "createRoom"}, {"room", Repeat(e, 64)}});
    const nlohmann::json* joined = peer.WaitOp("joinedRoom");
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ((*joined)["room"]["name"], Repeat(e, 64));
}

// The chat endpoint has its own connect, which presents the user id and token handed out by the
// realtime one, so a realtime peer has to connect first.
TEST_F(BadInput, ChatRequestsOfTheWrongShapeAreRefused) {
    RawPeer user(server.Port());
    const nlohmann::json* connected = user.Connect();
    ASSERT_NE(connected, nullptr);
    RawPeer chat(server.Port(), "/chat");
    ASSERT_NE(chat.ConnectChat(*connected), nullptr);
    // No columns for reply or code: all these rows expect an "error" with "bad-request".
    struct Case { const char* name; std::string text; };
    const std::vector<Case> cases = {
        {"history as a text", R"({"op":"subscribe","channel":"c","history":"all"})"},
        {"history below -1", R"({"op":"subscribe","channel":"c","history":-2})"},
        {"channel missing", R"({"op":"subscribe"})"},
        {"channel with an ESC", R"({"op":"subscribe","channel":"\u001bc"})"},
        {"channel as a number", R"({"op":"unsubscribe","channel":5})"},
        {"message as a number", R"({"op":"publish","channel":"c","message":5})"},
        {"message missing", R"({"op":"publish","channel":"c"})"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Since the rows all get the same reply, an old one would pass for a new one. The count
        // taken before sending shows that something new came in, and clearing the list after the
        // checks keeps this row's error out of the next row's wait.
        std::size_t before = chat.received.size();
        chat.Send(k.text);
        const nlohmann::json* reply = chat.WaitFor([&](const nlohmann::json& j) { return j.value("op", "") == "error"; });
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->value("code", ""), "bad-request");
        EXPECT_GT(chat.received.size(), before);
        chat.received.clear();
    }
    // A badly shaped chat connect closes the connection, as on the realtime endpoint. The user id
    // and token are the real ones, which leaves the numeric region as the reason.
    RawPeer wrongConnect(server.Port(), "/chat");
    ASSERT_TRUE(wrongConnect.WaitOpened());
    wrongConnect.SendJson(nlohmann::json{{"op", "connect"}, {"appId", "quillo-truco-chat"}, {"appVersion", "1.1"},
                                         {"userId", (*connected)["userId"]}, {"token", (*connected)["token"]}, {"region", 5}});
    ASSERT_TRUE(wrongConnect.WaitClosed());
    EXPECT_EQ(wrongConnect.ByeReason(), "bad-request");
}

}  // namespace
}  // namespace QuilloTest

namespace QuilloTest {
namespace {

// A count of drops in a row would never get far here, because the refill keeps letting a message
// through. The server must therefore judge by the drops within a window of time.
TEST(Flood, ASteadyFloodIsClosedHoweverOftenARefillLetsOneThrough) {
    auto s = ServerThread::Defaults();
    // One message every 20 ms on average, with up to 10 at once.
    s.messagesPerSecond = 50;
    s.messageBurst = 10;
    // Short enough for the pause below to outlast it, so the drops of the first burst no longer
    // count when the steady flood begins.
    s.floodWindowMs = 400;
    s.floodCloseAfter = 20;
    ServerThread server(s);
    RawPeer peer(server.Port());
    ASSERT_NE(peer.Connect(), nullptr);
    // A burst past the allowance is only rate-limited.
    for (int i = 0; i < 15; ++i) peer.Send(R"({"op":"ping"})");
    // Of 15 pings about 10 fit the burst and some 5 are dropped, well under the 20 that close the
    // connection.
    const nlohmann::json* limited = peer.WaitFor([](const nlohmann::json& j) { return j.value("code", "") == "rate-limited"; });
    ASSERT_NE(limited, nullptr);
    // Longer than the 400 ms window, and at 50 messages a second also long enough to refill the
    // whole burst allowance.
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    ASSERT_TRUE(peer.Answers());
    // About ten times the rate, steadily: a refill lets one through every 20 ms, which breaks any
    // run of drops, but most of every window is dropped.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // At about 500 pings a second, a 400 ms window sees some 200, of which about 20 are let
    // through and 180 dropped, far over 20. The three seconds only keep the loop from running on
    // if the server never closes.
    while (!peer.closed && std::chrono::steady_clock::now() < until) {
        peer.Send(R"({"op":"ping"})");
        // The close is noticed only when the peer reads, so without this the loop would run to its
        // time limit.
        peer.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(peer.WaitClosed());
    EXPECT_EQ(peer.ByeReason(), "flood");
}

}  // namespace
}  // namespace QuilloTest

namespace QuilloTest {
namespace {

// Checks faults in the frame itself and not in the request it carries. A binary frame is answered
// and forgiven; broken text or too large a message ends the connection with only a close code,
// without the "bye" other refusals send. Both endpoints must behave alike.
TEST(Frames, BinaryIsABadRequestAndInvalidUtf8OrOversizeClosesWithoutAGoodbye) {
    auto s = ServerThread::Defaults();
    s.maxMessageBytes = 1024;
    ServerThread server(s);
    for (const char* path : {"/realtime", "/chat"}) {
        SCOPED_TRACE(path);
        StalledPeer binary(server.Port(), 1 << 16, path);
        ASSERT_TRUE(binary.Ok());
        // The payload is a valid ping, so only the frame type is wrong; the same bytes sent as
        // text below get their pong.
        binary.Send(R"({"op":"ping"})", true);
        nlohmann::json error = binary.ReadOp("error");
        ASSERT_FALSE(error.is_null());
        EXPECT_EQ(error.value("code", ""), "bad-request");
        binary.Send(R"({"op":"ping"})");
        EXPECT_FALSE(binary.ReadOp("pong").is_null());  // and the connection goes on

        // A new peer for each of the two closing cases, since the connection does not outlive the
        // fault.
        StalledPeer broken(server.Port(), 1 << 16, path);
        ASSERT_TRUE(broken.Ok());
        // The byte C3 opens a two-byte character, but a quote follows where the second byte
        // belongs, so the text is not valid UTF-8. WebSocket has a close code of its own for this,
        // 1007.
        broken.Send("{\"op\":\"ping\",\"x\":\"\xC3\"}");
        EXPECT_TRUE(broken.ReadOp("bye").is_null());
        EXPECT_EQ(broken.CloseCode(), 1007);

        StalledPeer big(server.Port(), 1 << 16, path);
        ASSERT_TRUE(big.Ok());
        // The padding alone is 2,000 bytes against a limit of 1,024; the JSON itself is
        // well-formed.
        big.Send(R"({"op":"ping","pad":")" + std::string(2000, 'x') + R"("})");
        EXPECT_TRUE(big.ReadOp("bye").is_null());
        EXPECT_EQ(big.CloseCode(), 1009);
    }
}

}  // namespace
}  // namespace QuilloTest
