// Multi-byte text in every string member a client can send, on both services, at lengths that
// straddle every point where a text might be cut or measured: each message gets its answer (or a
// clean refusal), every frame the server sends is readable JSON, and the server goes on serving.
#include "server/bystander_room.h"
#include "server/raw_peer.h"

namespace QuilloTest {
namespace {

using nlohmann::json;

// Plain letters and then a 2-, 3- or 4-byte character across the usual cut points, and runs of
// two-byte characters around the name limit.
std::vector<std::string> EdgeTexts() {
    std::vector<std::string> out;
    // With n = 63 and the two-byte character the text has 65 bytes, and a cut after byte 64 falls
    // inside the character. With n = 64 the same cut falls just before it. The 6 lengths and 3
    // characters give 18 texts.
    for (std::size_t n : {15u, 16u, 39u, 63u, 64u, 99u})
        for (const char* wide : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) out.push_back(std::string(n, 'a') + wide);
    // These counts are characters of two bytes each, so a limit in bytes and one in characters
    // come apart: 33 of them are 66 bytes, past a limit of 64 bytes but well within one of 64
    // characters.
    for (int n : {32, 33, 64, 65}) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "\xC3\xA9";
        out.push_back(s);
    }
    // At 304 bytes this is by far the longest text, the next being 130 bytes, and it still ends in
    // a wide character. It brings the list to 23 texts.
    out.push_back(std::string(300, 'a') + "\xF0\x9F\x98\x80");
    return out;
}

// Where the text goes in a message.
using Build = std::function<json(const std::string&)>;
// The name only labels a failure. The builder puts the text into one place of an otherwise fixed
// message, so a failure points at that one member. Some builders capture the test's locals or
// this, so a table must stay inside its test.
struct Member {
    const char* name;
    Build build;
};

json ConnectMessage(json extra) {
    json j = {{"op", "connect"}, {"appId", "quillo-truco"}, {"appVersion", "1.7"}, {"region", "sa"}};
    // update replaces members that are already there and adds the others. A region in extra takes
    // the place of "sa", while props are added next to the four defaults.
    j.update(extra);
    return j;
}

class CutText : public BystanderRoomTest {};

TEST_F(CutText, EveryRealtimeConnectMemberIsAnsweredOrRefusedCleanly) {
    // The userId and token rows each need both members. The token row uses the host's own id, so
    // its text arrives as the token of a user who is really connected; that is why its builder
    // captures this.
    const std::vector<Member> members = {
        {"appId", [](const std::string& t) { return ConnectMessage({{"appId", t}}); }},
        {"appVersion", [](const std::string& t) { return ConnectMessage({{"appVersion", t}}); }},
        {"region", [](const std::string& t) { return ConnectMessage({{"region", t}}); }},
        {"nickname", [](const std::string& t) { return ConnectMessage({{"nickname", t}}); }},
        {"userId", [](const std::string& t) { return ConnectMessage({{"userId", t}, {"token", "x"}}); }},
        {"token", [this](const std::string& t) { return ConnectMessage({{"userId", host->UserId()}, {"token", t}}); }},
        {"props key", [](const std::string& t) { return ConnectMessage({{"props", {{t, 1}}}}); }},
        {"props value", [](const std::string& t) { return ConnectMessage({{"props", {{"k", t}}}}); }},
    };
    for (const auto& m : members) {
        for (const auto& text : EdgeTexts()) {
            SCOPED_TRACE(std::string(m.name) + " of " + std::to_string(text.size()) + " bytes");
            // Each text gets a connection of its own, because it is tried in the connect message
            // and the answer may be a bye, after which the peer is no use for the next text.
            RawPeer peer(server.Port());
            ASSERT_TRUE(peer.WaitOpened());
            peer.SendJson(m.build(text));
            ASSERT_TRUE(peer.WaitFor([](const json& j) { return j.value("op", "") == "connected" || j.value("op", "") == "bye"; }));
            // The test does not fix which texts are refused or with what other reason. Only
            // "internal" fails, since it would mean that the text upset the server instead of
            // being turned down.
            EXPECT_NE(peer.ByeReason(), "internal");
            // Only a peer that was let in can be asked for a further answer; after a bye the
            // refusal itself was the answer.
            if (peer.ByeReason().empty()) {
                EXPECT_TRUE(peer.Answers());
            }
            EXPECT_EQ(peer.unreadable, 0);
        }
    }
    // The token row tried 23 foreign tokens under the host's id, so this also checks that those
    // attempts did not cost the host its connection.
    EXPECT_TRUE(host->IsConnectedAndReady());
}

TEST_F(CutText, EveryRealtimeRequestMemberIsAnswered) {
    const std::vector<Member> members = {
        {"op", [](const std::string& t) { return json{{"op", t}}; }},
        {"setNickname", [](const std::string& t) { return json{{"op", "setNickname"}, {"nickname", t}}; }},
        {"setPlayerProps key", [](const std::string& t) { return json{{"op", "setPlayerProps"}, {"props", {{t, 1}}}}; }},
        {"setPlayerProps value", [](const std::string& t) { return json{{"op", "setPlayerProps"}, {"props", {{"k", t}}}}; }},
        {"joinLobby", [](const std::string& t) { return json{{"op", "joinLobby"}, {"lobby", t}}; }},
        {"createRoom room", [](const std::string& t) { return json{{"op", "createRoom"}, {"room", t}}; }},
        {"createRoom props key", [](const std::string& t) { return json{{"op", "createRoom"}, {"options", {{"props", {{t, 1}}}}}}; }},
        {"createRoom props value", [](const std::string& t) { return json{{"op", "createRoom"}, {"options", {{"props", {{"k", t}}}}}}; }},
        {"createRoom lobbyProps", [](const std::string& t) { return json{{"op", "createRoom"}, {"options", {{"lobbyProps", {t}}}}}; }},
        {"createRoom masterOnlyProps", [](const std::string& t) { return json{{"op", "createRoom"}, {"options", {{"masterOnlyProps", {t}}}}}; }},
        {"joinRoom room", [](const std::string& t) { return json{{"op", "joinRoom"}, {"room", t}}; }},
        {"joinRoom password", [](const std::string& t) { return json{{"op", "joinRoom"}, {"room", "nowhere"}, {"password", t}}; }},
        {"joinRandom props key", [](const std::string& t) { return json{{"op", "joinRandom"}, {"props", {{t, 1}}}}; }},
        {"joinRandom props value", [](const std::string& t) { return json{{"op", "joinRandom"}, {"props", {{"k", t}}}}; }},
        {"joinRandom room", [](const std::string& t) {
             // The text can name a room only if one gets created, hence createIfNone. The
             // fixture's own room is made for four players, not three.
             return json{{"op", "joinRandom"}, {"maxPlayers", 3}, {"createIfNone", true}, {"room", t}};
         }},
        {"rejoinRoom", [](const std::string& t) { return json{{"op", "rejoinRoom"}, {"room", t}}; }},
    };
    for (const auto& m : members) {
        for (const auto& text : EdgeTexts()) {
            SCOPED_TRACE(std::string(m.name) + " of " + std::to_string(text.size()) + " bytes");
            // A new peer for each text keeps the cases apart: a createRoom or joinLobby that
            // succeeds would otherwise leave the next request to start from inside a room or
            // lobby.
            RawPeer peer(server.Port());
            ASSERT_NE(peer.Connect(), nullptr);
            peer.SendJson(m.build(text));
            // Unlike in the connect test, no bye is accepted here: whatever becomes of the
            // request, even one with an unknown op, the connection must go on answering.
            EXPECT_TRUE(peer.Answers());
            EXPECT_EQ(peer.unreadable, 0);
        }
    }
}

TEST_F(CutText, EveryInRoomRequestMemberIsAnswered) {
    const std::vector<Member> members = {
        {"setRoomProps key", [](const std::string& t) { return json{{"op", "setRoomProps"}, {"props", {{t, 1}}}}; }},
        {"setRoomProps value", [](const std::string& t) { return json{{"op", "setRoomProps"}, {"props", {{"k", t}}}}; }},
        {"raiseEvent content key", [](const std::string& t) { return json{{"op", "raiseEvent"}, {"code", 1}, {"receivers", 1}, {"content", {{t, 1}}}}; }},
        {"raiseEvent content value", [](const std::string& t) { return json{{"op", "raiseEvent"}, {"code", 1}, {"receivers", 1}, {"content", {{"k", t}}}}; }},
    };
    // One peer in one room carries all 92 messages (4 members, 23 texts), since none of these
    // requests leaves the room. Property keys that are accepted can therefore pile up in it from
    // case to case.
    RawPeer peer(server.Port());
    ASSERT_NE(peer.Connect(), nullptr);
    peer.Send(R"({"op":"createRoom","room":"cuts"})");
    ASSERT_NE(peer.WaitOp("joinedRoom"), nullptr);
    for (const auto& m : members) {
        for (const auto& text : EdgeTexts()) {
            SCOPED_TRACE(std::string(m.name) + " of " + std::to_string(text.size()) + " bytes");
            peer.SendJson(m.build(text));
            // This asserts where the test above only expects, because the peer is shared: once it
            // stops answering, every later case would fail too and hide the text that caused it.
            ASSERT_TRUE(peer.Answers());
        }
    }
    EXPECT_EQ(peer.unreadable, 0);
}

TEST_F(CutText, EveryChatMemberIsAnsweredOrRefusedCleanly) {
    RawPeer user(server.Port());
    const json* connected = user.Connect();
    ASSERT_NE(connected, nullptr);
    // The chat service is given the user id and token that a realtime connect returned. They are
    // copied here, so the builders below do not depend on how long the peer keeps that message.
    const json proof = *connected;
    // The text replaces one member of a valid connect. A userId case thus pairs a foreign id with
    // a real token, and a token case pairs the real id with a foreign token.
    auto chatConnect = [&](json extra) {
        json j = {{"op", "connect"}, {"appId", "quillo-truco-chat"}, {"appVersion", "1.1"}, {"userId", proof["userId"]},
                  {"token", proof["token"]}};
        j.update(extra);
        return j;
    };
    const std::vector<Member> connects = {
        {"appId", [&](const std::string& t) { return chatConnect({{"appId", t}}); }},
        {"appVersion", [&](const std::string& t) { return chatConnect({{"appVersion", t}}); }},
        {"userId", [&](const std::string& t) { return chatConnect({{"userId", t}}); }},
        {"token", [&](const std::string& t) { return chatConnect({{"token", t}}); }},
        {"region", [&](const std::string& t) { return chatConnect({{"region", t}}); }},
    };
    for (const auto& m : connects) {
        for (const auto& text : EdgeTexts()) {
            SCOPED_TRACE(std::string("chat connect ") + m.name + " of " + std::to_string(text.size()) + " bytes");
            // Both services listen on the same port and the path chooses between them; a peer made
            // without a path, like user above, talks to the realtime one.
            RawPeer chat(server.Port(), "/chat");
            ASSERT_TRUE(chat.WaitOpened());
            chat.SendJson(m.build(text));
            ASSERT_TRUE(chat.WaitFor([](const json& j) { return j.value("op", "") == "connected" || j.value("op", "") == "bye"; }));
            EXPECT_NE(chat.ByeReason(), "internal");
            if (chat.ByeReason().empty()) {
                EXPECT_TRUE(chat.Answers());
            }
            EXPECT_EQ(chat.unreadable, 0);
        }
    }
    // The last row publishes to "lounge", which the peer subscribes to before the loop. The text
    // then also comes back in a frame to this peer, where a character cut in half would count as
    // unreadable.
    const std::vector<Member> requests = {
        {"op", [](const std::string& t) { return json{{"op", t}}; }},
        {"subscribe", [](const std::string& t) { return json{{"op", "subscribe"}, {"channel", t}, {"history", -1}}; }},
        {"unsubscribe", [](const std::string& t) { return json{{"op", "unsubscribe"}, {"channel", t}}; }},
        {"publish channel", [](const std::string& t) { return json{{"op", "publish"}, {"channel", t}, {"message", "x"}}; }},
        {"publish message", [](const std::string& t) { return json{{"op", "publish"}, {"channel", "lounge"}, {"message", t}}; }},
    };
    RawPeer chat(server.Port(), "/chat");
    ASSERT_NE(chat.ConnectChat(proof), nullptr);
    chat.Send(R"({"op":"subscribe","channel":"lounge"})");
    ASSERT_NE(chat.WaitOp("subscribed"), nullptr);
    for (const auto& m : requests) {
        for (const auto& text : EdgeTexts()) {
            SCOPED_TRACE(std::string("chat ") + m.name + " of " + std::to_string(text.size()) + " bytes");
            chat.SendJson(m.build(text));
            ASSERT_TRUE(chat.Answers());
            // Leaving the channel again keeps up to 23 subscriptions from gathering on the shared
            // connection. The name is made a std::string because comparing two const char* would
            // compare addresses, not text.
            if (std::string(m.name) == "subscribe") chat.SendJson(json{{"op", "unsubscribe"}, {"channel", text}});
        }
    }
    EXPECT_EQ(chat.unreadable, 0);
}

}  // namespace
}  // namespace QuilloTest
