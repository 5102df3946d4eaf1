// The room chat's safety on a real server: listed words reach everyone masked, a user's chat lines
// are limited however often it reconnects, and a report is kept with the room's recent lines (once
// per reporter, reported player and room) and counted per player in the metrics.
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "net/chat_recorder.h"
#include "net/realtime_harness.h"
#include "server/http_exchange.h"

namespace QuilloTest {
namespace {

using Norvane::Chat::ChatClient;
using Norvane::Chat::ChatSettings;

// Puts two players in one room, each with a realtime client and a chat client, on a server thread
// set up with a small line allowance and a reports file. What a player receives lands in its
// ChatRecorder as text entries, and the tests pump until an expected entry appears. The realtime
// side must come first, because the chat login uses the user id and token it obtained. This token
// opens the metrics and console pages that the report test reads.
const std::string TOKEN = "console-token-for-the-chat-test";

// The allowance is four lines at once, refilled at 0.001 a second, or one line in about 1000
// seconds. A fifth line within a test is therefore refused, and no test can count on more than
// four from one user.
ZQ::Server::ServerSettings SafetySettings(const std::string& reports) {
    auto s = ServerThread::Defaults();
    s.chatLinesPerSecond = 0.001;  // no line comes back during a test
    s.chatLineBurst = 4;
    s.reportsFile = reports;
    s.reportChatLines = 3;
    s.consoleToken = TOKEN;
    return s;
}

class ChatSafety : public ::testing::Test {
protected:
    // Must stay declared before the server, whose initializer takes this path. The process id
    // keeps test programs running at the same time from sharing a file.
    const std::string reports = ::testing::TempDir() + "quillo-reports-" + std::to_string(::getpid()) + ".jsonl";
    ServerThread server{SafetySettings(reports)};
    TestClient ana{server.Port(), "Ana"}, bia{server.Port(), "Bia"};
    ChatRecorder anaHeard, biaHeard;
    std::unique_ptr<ChatClient> anaChat, biaChat;

    // Needs a connected realtime client, since the login takes its user id and token. Connect only
    // begins the login; the caller still has to pump until the recorder says connected.
    std::unique_ptr<ChatClient> ChatOf(TestClient& who, ChatRecorder& heard) {
        ChatSettings s;
        s.port = server.Port();
        auto chat = std::make_unique<ChatClient>(heard, s);
        EXPECT_TRUE(chat->Connect("quillo-truco-chat", "1.1", {who->UserId(), who->AuthValues().Token}));
        return chat;
    }
    bool Pump(const std::function<bool()>& done, int maxMs = 5000) {
        return PumpUntil({&ana, &bia}, [&] {
            // The chat clients do not exist yet while SetUp pumps the room's creation and joining,
            // hence the null checks.
            if (anaChat) anaChat->Service();
            if (biaChat) biaChat->Service();
            return done();
        }, maxMs);
    }
    void SetUp() override {
        std::remove(reports.c_str());
        for (auto* c : {&ana, &bia}) ASSERT_TRUE(Connect(*c));
        ASSERT_TRUE(ana->OpCreateRoom("mesa", Options(4)));
        ASSERT_TRUE(Pump([&] { return ana->InRoom(); }));
        ASSERT_TRUE(bia->OpJoinRoom("mesa"));
        ASSERT_TRUE(Pump([&] { return bia->InRoom(); }));
        // Chat starts only once both players are in the room, because the server refuses a room's
        // channel to anyone who is not an active member.
        anaChat = ChatOf(ana, anaHeard);
        biaChat = ChatOf(bia, biaHeard);
        ASSERT_TRUE(Pump([&] { return anaHeard.connected && biaHeard.connected; }));
        for (auto [chat, heard] : {std::pair{anaChat.get(), &anaHeard}, std::pair{biaChat.get(), &biaHeard}}) {
            ASSERT_TRUE(chat->Subscribe({"mesa"}, -1));
            ASSERT_TRUE(Pump([&] { return heard->Has("sub:mesa:ok"); }));
        }
    }
    void TearDown() override { std::remove(reports.c_str()); }
    // Builds the entry a recorder keeps for a line said in the room, such as "msg:mesa:<user
    // id>:oi", for an exact comparison.
    std::string Heard(const TestClient& from, const std::string& text) const {
        return "msg:mesa:" + from.client->UserId() + ":" + text;
    }
    // A chat line in its JSON form. The comparison is on the whole text, so a masked line must
    // keep the other fields and the key order; nlohmann::json writes its keys sorted.
    std::string Record(const std::string& text) const {
        return nlohmann::json{{"sender", "Bia"}, {"message", text}, {"senderTeam", 1}, {"notify", true}}.dump();
    }
};

TEST_F(ChatSafety, AListedWordReachesEveryoneMasked) {
    ASSERT_TRUE(biaChat->PublishMessage("mesa", Record("que MERDA de mão")));
    ASSERT_TRUE(biaChat->PublishMessage("mesa", "seu idiota"));
    ASSERT_TRUE(biaChat->PublishMessage("mesa", Record("cuidado, www.example.com")));
    EXPECT_TRUE(Pump([&] {
        // Masking has to work inside the message field of a JSON line and in plain text alike, and
        // the sender gets the masked form back too.
        return anaHeard.Has(Heard(bia, Record("que *** de mão"))) && anaHeard.Has(Heard(bia, "seu ***")) &&
               biaHeard.Has(Heard(bia, Record("que *** de mão")));
    }));
    EXPECT_TRUE(Pump([&] { return anaHeard.Has(Heard(bia, Record("cuidado, www.example.com"))); })) << "no word of the lists";
}

TEST_F(ChatSafety, AUsersLineRateHoldsThroughAReconnect) {
    // These four lines use up the whole burst. Waiting for the last to arrive shows that they were
    // all within the limit, so the next one is the first refused.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(biaChat->PublishMessage("mesa", "linha " + std::to_string(i)));
    ASSERT_TRUE(Pump([&] { return anaHeard.Has(Heard(bia, "linha 3")); }));
    ASSERT_TRUE(biaChat->PublishMessage("mesa", "linha 4"));
    ASSERT_TRUE(Pump([&] { return biaHeard.Has("error:rate-limited"); }));
    // A new chat connection of the same user starts with nothing more to spend.
    biaChat->Disconnect();
    ChatRecorder again;
    biaChat = ChatOf(bia, again);
    ASSERT_TRUE(Pump([&] { return again.connected; }));
    ASSERT_TRUE(biaChat->Subscribe({"mesa"}, 0));
    ASSERT_TRUE(Pump([&] { return again.Has("sub:mesa:ok"); }));
    ASSERT_TRUE(biaChat->PublishMessage("mesa", "linha 5"));
    EXPECT_TRUE(Pump([&] { return again.Has("error:rate-limited"); }));
    // The condition is never true, so this simply pumps for 200 ms, giving a line that slipped
    // through time to reach the other player before its absence is checked.
    Pump([] { return false; }, 200);
    EXPECT_FALSE(anaHeard.Has(Heard(bia, "linha 5")));
    // Another user is not held back by it.
    ASSERT_TRUE(anaChat->PublishMessage("mesa", "oi"));
    EXPECT_TRUE(Pump([&] { return anaHeard.Has(Heard(ana, "oi")); }));
}

TEST_F(ChatSafety, AReportIsKeptWithTheRoomsRecentLinesOnceAndCountedPerPlayer) {
    // Four lines are said but the settings keep three for a report, so the record should hold
    // "dois", "tres" and "quatro".
    for (const char* line : {"um", "dois", "tres", "quatro"}) ASSERT_TRUE(biaChat->PublishMessage("mesa", line));
    ASSERT_TRUE(Pump([&] { return anaHeard.Has(Heard(bia, "quatro")); }));
    ASSERT_TRUE(anaChat->Report("mesa", bia->UserId(), "abuse"));
    ASSERT_TRUE(anaChat->Report("mesa", bia->UserId(), "abuse"));  // the same again: not counted twice
    ASSERT_TRUE(anaChat->Report("mesa", bia->UserId(), "being bad"));
    ASSERT_TRUE(anaChat->Report("mesa", ana->UserId(), "spam"));
    // Four reports went out: one is kept, its repeat adds nothing, and the last two each bring an
    // error.
    ASSERT_TRUE(Pump([&] { return anaHeard.Count("error:bad-request") == 2; })) << "an unknown reason and oneself are refused";

    std::ifstream in(reports);
    std::vector<nlohmann::json> lines;
    // The file holds one JSON object per line; parse throws on a malformed line, which fails the
    // test.
    for (std::string text; std::getline(in, text);) lines.push_back(nlohmann::json::parse(text));
    ASSERT_EQ(lines.size(), 1u);
    const auto& r = lines.front();
    EXPECT_EQ(r["room"], "mesa");
    EXPECT_EQ(r["reporter"], ana->UserId());
    EXPECT_EQ(r["reported"], bia->UserId());
    EXPECT_EQ(r["reason"], "abuse");
    ASSERT_EQ(r["chat"].size(), 3u) << "the room's last lines, as many as the setting keeps";
    EXPECT_EQ(r["chat"].back()["message"], "quatro");
    EXPECT_EQ(r["chat"].back()["sender"], bia->UserId());

    const auto metrics = Get(server.Port(), "/metrics", "Authorization: Bearer " + TOKEN + "\r\n");
    ASSERT_EQ(metrics.status, 200);
    // The newline is part of the search, so a count such as 10 or 12 cannot pass for 1.
    EXPECT_NE(metrics.body.find("quillo_reports_total 1\n"), std::string::npos) << metrics.body;
    EXPECT_NE(metrics.body.find("quillo_player_reports{user=\"" + bia->UserId() + "\"} 1\n"), std::string::npos);
    const auto state = nlohmann::json::parse(Get(server.Port(), "/console/state", "Authorization: Bearer " + TOKEN + "\r\n").body);
    EXPECT_EQ(state["reports"]["total"], 1);
    EXPECT_EQ(state["reports"]["mostReported"][0]["userId"], bia->UserId());
}

}  // namespace
}  // namespace QuilloTest
