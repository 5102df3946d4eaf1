// The chat service against a real server: the realtime token as proof of the user id, channel
// history bounded and in order, publishing to every subscriber (the sender too), states.
#include "chat/chat_client.h"
#include "net/realtime_harness.h"

namespace QuilloTest {
namespace {

using namespace Norvane::Chat;

// Runs chat clients against a server thread and checks what their listeners hear. Each ChatUser
// pairs a realtime connection with a chat client; the realtime side must connect first, because
// its user id and token are what the chat side logs in with. Callbacks land in a ChatRecorder
// while Pump services the clients, so a test acts, pumps until the recorder shows the result, and
// then compares. The recorder's lists are never cleared and hold everything since the fixture
// connected.
struct ChatRecorder : ChatListener {
    std::vector<std::string> log;
    std::vector<std::pair<std::string, std::string>> messages;  // sender, text
    std::vector<ChatState> states;
    void OnConnected() override { log.push_back("connected"); }
    void OnDisconnected() override { log.push_back("disconnected"); }
    void OnChatStateChange(ChatState s) override { states.push_back(s); }
    void OnSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& ok) override {
        // Only the first channel of the answer is recorded, which is enough because the tests
        // subscribe to one channel per call.
        log.push_back("subscribed:" + channels[0] + ":" + (ok[0] ? "ok" : "refused"));
    }
    void OnGetMessages(const std::string&, const std::vector<std::string>& senders, const std::vector<std::string>& texts) override {
        // Senders and texts are parallel lists, so one callback may carry several messages, which
        // are flattened here in the order they came.
        for (std::size_t i = 0; i < senders.size(); ++i) messages.emplace_back(senders[i], texts[i]);
    }
    void OnServerError(const std::string& code, const std::string&) override { log.push_back("error:" + code); }
    bool Has(const std::string& e) const { return std::find(log.begin(), log.end(), e) != log.end(); }
};

struct ChatUser {
    ChatUser(uint16_t port) : realtime(port), chat(rec, Settings(port)) {}
    static ChatSettings Settings(uint16_t port) {
        ChatSettings s;
        s.port = port;
        return s;
    }
    TestClient realtime;
    // Must stay declared before chat: the client is built with a reference to this recorder, and
    // members are built in declaration order and destroyed in reverse.
    ChatRecorder rec;
    ChatClient chat;
};

// Services both connections of every listed user, then tests the condition, about once a
// millisecond for up to five seconds. False means the time ran out. Users not in the list are not
// serviced meanwhile.
bool Pump(std::vector<ChatUser*> users, const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        for (auto* u : users) {
            u->realtime->Service();
            u->chat.Service();
        }
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class Chat : public ::testing::Test {
protected:
    static ZQ::Server::ServerSettings Short() {
        auto s = ServerThread::Defaults();
        // Small limits that the tests can overrun cheaply: eight messages against a history of 5,
        // and 300 bytes against 200.
        s.chatHistoryLength = 5;
        s.maxChatMessageBytes = 200;
        return s;
    }
    // Declared before the users, since they need its port, and so destroyed after them.
    ServerThread server{Short()};
    ChatUser a{server.Port()}, b{server.Port()};
    std::vector<ChatUser*> both{&a, &b};

    void SetUp() override {
        for (auto* u : both) {
            ASSERT_TRUE(Connect(u->realtime));
            ASSERT_TRUE(u->chat.Connect("quillo-truco-chat", "1.1", {u->realtime->UserId(), u->realtime->AuthValues().Token}));
        }
        ASSERT_TRUE(Pump(both, [&] { return a.chat.CanChat() && b.chat.CanChat(); }));
    }
    // True once the server has accepted the channel; a refusal shows up as false after Pump's full
    // wait. As the log keeps old entries, a second subscription of the same user to the same
    // channel would match the first answer at once.
    bool Subscribed(ChatUser& u, const std::string& channel, int history) {
        return u.chat.Subscribe({channel}, history) && Pump(both, [&] { return u.rec.Has("subscribed:" + channel + ":ok"); });
    }
};

TEST_F(Chat, PublishReachesEverySubscriberTheSenderIncludedStampedWithItsUserId) {
    ASSERT_TRUE(Subscribed(a, "mesa", -1));
    ASSERT_TRUE(Subscribed(b, "mesa", -1));
    ASSERT_TRUE(a.chat.PublishMessage("mesa", R"({"sender":"Ana","message":"oi","senderTeam":0,"notify":true})"));
    ASSERT_TRUE(Pump(both, [&] { return a.rec.messages.size() == 1 && b.rec.messages.size() == 1; }));
    // The sender is the id the user logged in with, not the "Ana" written inside the text, which
    // passes through unchanged.
    EXPECT_EQ(b.rec.messages[0].first, a.realtime->UserId());
    EXPECT_EQ(b.rec.messages[0].second, R"({"sender":"Ana","message":"oi","senderTeam":0,"notify":true})");
    EXPECT_EQ(a.rec.messages[0], b.rec.messages[0]);
}

TEST_F(Chat, HistoryIsBoundedInOrderAndLimitedToTheAskedCount) {
    ASSERT_TRUE(Subscribed(a, "room", 0));
    for (int i = 1; i <= 8; ++i) ASSERT_TRUE(a.chat.PublishMessage("room", "m" + std::to_string(i)));
    // Once all eight have come back to a, the server has handled them, so b's subscription below
    // meets the full history and no live messages.
    ASSERT_TRUE(Pump(both, [&] { return a.rec.messages.size() == 8; }));
    ASSERT_TRUE(Subscribed(b, "room", -1));
    ASSERT_TRUE(Pump(both, [&] { return b.rec.messages.size() == 5; }));
    std::vector<std::string> texts;
    for (auto& m : b.rec.messages) texts.push_back(m.second);
    // Eight published and five kept leaves m4 to m8, oldest first; a history of -1 asks for all
    // that is kept.
    EXPECT_EQ(texts, (std::vector<std::string>{"m4", "m5", "m6", "m7", "m8"}));

    ChatUser c(server.Port());
    ASSERT_TRUE(Connect(c.realtime));
    ASSERT_TRUE(c.chat.Connect("quillo-truco-chat", "1.1", {c.realtime->UserId(), c.realtime->AuthValues().Token}));
    ASSERT_TRUE(Pump({&c}, [&] { return c.chat.CanChat(); }));
    ASSERT_TRUE(c.chat.Subscribe({"room"}, 2));
    ASSERT_TRUE(Pump({&c}, [&] { return c.rec.messages.size() == 2; }));
    // Asking for 2 of the five kept gives the newest two, so the last one is m8.
    EXPECT_EQ(c.rec.messages[1].second, "m8");
}

TEST_F(Chat, ChannelsAreSeparateAndPublishingNeedsASubscription) {
    ASSERT_TRUE(Subscribed(a, "one", 0));
    ASSERT_TRUE(Subscribed(b, "two", 0));
    // Publishing returns true even though b is not subscribed: the refusal comes later, as a
    // server error.
    ASSERT_TRUE(b.chat.PublishMessage("one", "sneaky"));
    ASSERT_TRUE(Pump(both, [&] { return b.rec.Has("error:not-subscribed"); }));
    ASSERT_TRUE(b.chat.PublishMessage("two", std::string(300, 'x')));
    ASSERT_TRUE(Pump(both, [&] { return b.rec.Has("error:bad-request"); }));
    ASSERT_TRUE(b.chat.PublishMessage("two", "hello two"));
    ASSERT_TRUE(Pump(both, [&] { return b.rec.messages.size() == 1; }));
    // Looked at only after b's own message has come round, so a has been serviced through all
    // three of b's publishes.
    EXPECT_TRUE(a.rec.messages.empty());
}

TEST_F(Chat, DisconnectWalksTheStatesAndReportsTheCause) {
    a.chat.Disconnect();
    ASSERT_TRUE(Pump(both, [&] { return a.chat.State() == ChatState::Disconnected; }));
    EXPECT_EQ(a.chat.DisconnectedCause(), DisconnectCause::DisconnectByClientLogic);
    // The first two states date from the connect in SetUp, as the recorder was listening from the
    // start.
    EXPECT_EQ(a.rec.states, (std::vector<ChatState>{ChatState::ConnectingToFrontEnd, ChatState::ConnectedToFrontEnd,
                                                    ChatState::Disconnecting, ChatState::Disconnected}));
    EXPECT_TRUE(a.rec.Has("disconnected"));
    // Unlike a publish without a subscription, one without a connection fails at the call itself.
    EXPECT_FALSE(a.chat.PublishMessage("x", "y"));
}

TEST_F(Chat, AConnectWithoutTheRightTokenOrVersionIsRefused) {
    struct Case { const char* name; std::string version; std::string token; };
    for (const Case& k : {Case{"another user's id without its token", "1.1", "guess"}, Case{"wrong version", "1.0", ""}}) {
        SCOPED_TRACE(k.name);
        ChatRecorder rec;
        ChatClient impostor(rec, ChatUser::Settings(server.Port()));
        // A case with an empty token gets a's real one, so that only its version can be the reason
        // for the refusal.
        std::string token = k.token.empty() ? a.realtime->AuthValues().Token : k.token;
        ASSERT_TRUE(impostor.Connect("quillo-truco-chat", k.version, {a.realtime->UserId(), token}));
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Pump takes whole ChatUsers, so this lone client gets its own loop. It relies on Connect
        // having already moved the state away from Disconnected; otherwise it would end before the
        // first Service.
        while (impostor.State() != ChatState::Disconnected && std::chrono::steady_clock::now() < until) {
            impostor.Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(impostor.DisconnectedCause(), DisconnectCause::InvalidAuthentication);
        EXPECT_FALSE(rec.Has("connected"));
    }
}

}  // namespace
}  // namespace QuilloTest
