// The chat controller against a real server: connecting with the realtime user id, one channel
// with its history, publishing to every subscriber, and which callbacks survive a disconnection
// or Dispose.
#include "app/global.h"
#include "chat/controller/chat_message.h"
#include "core/log.h"
#include "online/online_harness.h"

namespace OnlineTest {
namespace {

using ZQ::App::Global;
using ZQ::Chat::ChatMessage;
using ZQ::Core::LogCapture;
using ZQ::Core::LogLevel;
using ZQ::Core::ToJson;
using Line = std::pair<std::string, std::string>;  // sender's user id, text

class ChatControllerTest : public OnlineFixture {
protected:
    // Ana goes online the game's way, through Global; Bia has controllers of her own.
    NetworkController& netA = Global::CreateNetworkController();
    ChatController& chatA = Global::CreateChatController();
    NetworkController netB;
    ChatController chatB;
    Frame frame{{&netA, &netB}, {&chatA, &chatB}};
    std::string idA, idB;
    std::vector<Line> heardByA, heardByB;

    void SetUp() override {
        ASSERT_TRUE(Connect(netA, frame, "Ana"));
        ASSERT_TRUE(Connect(netB, frame, "Bia"));
        idA = netA.ServerControl().storedUserID;
        idB = netB.ServerControl().storedUserID;
        chatB.tokenSource = [this](const std::string&) { return netB.Client().AuthValues().Token; };
        chatA.onMessageReceived = [this](const std::string& s, const std::string& m) { heardByA.emplace_back(s, m); };
        chatB.onMessageReceived = [this](const std::string& s, const std::string& m) { heardByB.emplace_back(s, m); };
    }
    void TearDown() override {
        Global::DeleteChatController();
        Global::DeleteNetworkController();
    }
    // Connects and subscribes to the channel; true when each callback came exactly once.
    bool Join(ChatController& chat, const std::string& userId, const std::string& channel) {
        int connected = 0, subscribed = 0;
        chat.Connect(userId, [&] { ++connected; });
        if (!frame.Until([&] { return connected > 0; })) return false;
        chat.SubscribeToChannel(channel, [&] { ++subscribed; });
        return frame.Until([&] { return subscribed > 0; }) && connected == 1 && subscribed == 1 && chat.IsConnected();
    }
};

TEST_F(ChatControllerTest, PlayersOfAChannelHearEveryMessageAndLateComersItsHistory) {
    EXPECT_EQ(ChatController::Instance(), &chatA);
    LogCapture log;
    ASSERT_TRUE(Join(chatA, idA, "mesa"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Chat Connected"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Subscribed to channel mesa - True"));

    const std::string first = ToJson(ChatMessage{"Ana", "oi", ZQ::TeamsName::A, true});
    const std::string second = ToJson(ChatMessage{"Ana", "<align=center><b><i>[ZQ_SYSTEM]x</i></b></align>", ZQ::TeamsName::A, false});
    chatA.PublishMessage("mesa", first);
    chatA.PublishMessage("mesa", second);
    ASSERT_TRUE(frame.Until([&] { return heardByA.size() == 2; }));

    ASSERT_TRUE(Join(chatB, idB, "mesa"));
    ASSERT_TRUE(frame.Until([&] { return heardByB.size() == 2; }));
    const std::string third = ToJson(ChatMessage{"Bia", "tudo bem?", ZQ::TeamsName::B, true});
    chatB.PublishMessage("mesa", third);
    ASSERT_TRUE(frame.Until([&] { return heardByA.size() == 3 && heardByB.size() == 3; }));
    const std::vector<Line> conversation{{idA, first}, {idA, second}, {idB, third}};
    EXPECT_EQ(heardByA, conversation);
    EXPECT_EQ(heardByB, conversation);
    EXPECT_EQ(ZQ::Core::FromJson<ChatMessage>(heardByA[2].second), (ChatMessage{"Bia", "tudo bem?", ZQ::TeamsName::B, true}));
}

TEST_F(ChatControllerTest, AUserIdTheRealtimeServiceDidNotGiveThisPlayerIsRefused) {
    int connected = 0, disconnected = 0;
    chatB.onDisconnected = [&] { ++disconnected; };
    chatB.Connect(idA, [&] { ++connected; });  // Bia's secret does not prove Ana's id
    ASSERT_TRUE(frame.Until([&] { return disconnected > 0; }));
    EXPECT_EQ(connected, 0);
    EXPECT_FALSE(chatB.IsConnected());
}

TEST_F(ChatControllerTest, ADisconnectionCallsBackOnceAndClearsTheOneShotsButNotTheMessageListener) {
    ASSERT_TRUE(Join(chatA, idA, "mesa"));
    LogCapture log;
    int disconnected = 0;
    chatA.Disconnect([&] { ++disconnected; });
    ASSERT_TRUE(frame.Until([&] { return disconnected > 0; }));
    frame.For(50);
    EXPECT_EQ(disconnected, 1);
    EXPECT_FALSE(chatA.IsConnected());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Chat Disconnected DisconnectByClientLogic"));
    EXPECT_FALSE(chatA.onConnectionCallback);
    EXPECT_FALSE(chatA.onSubscribe);
    EXPECT_FALSE(chatA.onDisconnected);
    EXPECT_TRUE(chatA.onMessageReceived);

    chatA.PublishMessage("mesa", "lost");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Chat is not connected"));
    // The same controller connects again, and the listener that stayed still hears the channel.
    ASSERT_TRUE(Join(chatA, idA, "mesa"));
    chatA.PublishMessage("mesa", "de volta");
    ASSERT_TRUE(frame.Until([&] { return heardByA.size() == 1; }));
    EXPECT_EQ(heardByA[0], (Line{idA, "de volta"}));
}

TEST_F(ChatControllerTest, DisposeSilencesAPendingConnectionAndDisconnectingWhileOfflineAnswersAtOnce) {
    int connected = 0;
    chatA.Connect(idA, [&] { ++connected; });
    chatA.Dispose();
    ASSERT_TRUE(frame.Until([&] { return chatA.IsConnected(); }));
    frame.For(50);
    EXPECT_EQ(connected, 0);

    int disconnected = 0;
    chatB.Disconnect([&] { ++disconnected; });  // never connected: nothing to wait for
    EXPECT_EQ(disconnected, 1);
}

TEST_F(ChatControllerTest, ConnectingAgainWhileConnectedAnswersAtOnceAndTheChannelCanBeJoinedAgain) {
    ASSERT_TRUE(Join(chatA, idA, "mesa"));
    chatA.PublishMessage("mesa", "antes");
    ASSERT_TRUE(frame.Until([&] { return heardByA.size() == 1; }));
    // The room screen opens again after a match: the same player sets the chat up once more.
    int connected = 0;
    chatA.Connect(idA, [&] { ++connected; });
    EXPECT_EQ(connected, 1);
    int subscribed = 0;
    chatA.SubscribeToChannel("mesa", [&] { ++subscribed; });
    ASSERT_TRUE(frame.Until([&] { return subscribed > 0 && heardByA.size() == 2; }));
    EXPECT_EQ(heardByA[1], heardByA[0]);  // the history again, to rebuild the conversation
}

}  // namespace
}  // namespace OnlineTest
