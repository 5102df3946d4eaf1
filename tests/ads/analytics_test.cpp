// Analytics: every event on the device at once, batches to the server when allowed, and what
// could not be sent kept (on disk too) and sent again later.
#include "ads_test_fixture.h"

namespace QuilloTest {
namespace {

using ZQ::Ads::AnalyticsController;

// Plays the server: `bodies` keeps each upload ever sent, while `pending` holds just the callbacks
// not yet answered.
struct FakeServer {
    std::vector<std::string> bodies;
    std::vector<std::function<void(bool)>> pending;
    AnalyticsController::Transport Transport() {
        return [this](const std::string& body, std::function<void(bool)> done) {
            bodies.push_back(body);
            pending.push_back(std::move(done));
        };
    }
    // Answers the oldest open upload, of which there must be one. The callback leaves the list
    // before it runs, because it may send the next batch and append to the same list.
    void Answer(bool delivered) {
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(delivered);
    }
    std::vector<std::string> Names(std::size_t i) const {
        std::vector<std::string> names;
        for (const auto& e : ZQ::Core::Json::parse(bodies.at(i))) names.push_back(e.at("name"));
        return names;
    }
};

// The default batch of 50 is far more than the tests that use it log, so their events travel in
// one upload.
AnalyticsController::Options Options(FakeServer& server, std::size_t batch = 50) {
    AnalyticsController::Options o;
    o.transport = server.Transport();
    o.batchSize = batch;
    return o;
}

// Initialize is not called here: events are written to the local file, numbered from 1, and
// counted as pending without any transport.
TEST_F(AdsTest, EveryEventIsOnTheDeviceAtOnceWithoutAnyServer) {
    AnalyticsController::OnLogEvent("Menu:Play:Offline");
    AnalyticsController::OnLogEvent("Settings:Setup:BGM:False");
    EXPECT_EQ(RecordedNames(), (std::vector<std::string>{"Menu:Play:Offline", "Settings:Setup:BGM:False"}));
    auto first = ZQ::Core::Json::parse(FileLines(AnalyticsController::EVENTS_FILE).front());
    EXPECT_TRUE(first.contains("time"));
    EXPECT_TRUE(first.contains("session"));
    EXPECT_EQ(first.at("seq"), 1);
    EXPECT_EQ(AnalyticsController::PendingCount(), 2u);
}

TEST_F(AdsTest, EventsGoInBatchesOnceUploadsAreAllowed) {
    FakeServer server;
    AnalyticsController::Initialize(Options(server, 2));
    for (const char* name : {"A:1", "A:2", "A:3"}) AnalyticsController::OnLogEvent(name);
    // Three events already exceed the batch size of 2, so it is the missing permission alone that
    // holds them back.
    ZQ::Core::Scheduler::Main().Advance(5);
    EXPECT_TRUE(server.bodies.empty()) << "nothing leaves the device before the player allows it";
    AnalyticsController::SetUploadAllowed(true);
    ZQ::Core::Scheduler::Main().Advance(0.1f);
    ASSERT_EQ(server.bodies.size(), 1u);
    EXPECT_EQ(server.Names(0), (std::vector<std::string>{"A:1", "A:2"}));
    server.Answer(true);
    // The third event goes out although it does not fill a batch, soon after the first batch is
    // confirmed.
    ZQ::Core::Scheduler::Main().Advance(0.1f);
    ASSERT_EQ(server.bodies.size(), 2u);
    EXPECT_EQ(server.Names(1), std::vector<std::string>{"A:3"});
    server.Answer(true);
    EXPECT_EQ(AnalyticsController::PendingCount(), 0u);
    EXPECT_TRUE(FileLines(AnalyticsController::PENDING_FILE).empty());
    EXPECT_EQ(FileLines(AnalyticsController::EVENTS_FILE).size(), 3u) << "the local record keeps everything";
}

// Each pause is checked from both sides, counted from the failed answer: nothing at 4.9 s but an
// upload by 5.1 s, then nothing at 9.9 s but an upload by 10.1 s.
TEST_F(AdsTest, AFailedBatchIsKeptAndSentAgainAfterAGrowingPause) {
    FakeServer server;
    AnalyticsController::Initialize(Options(server));
    AnalyticsController::SetUploadAllowed(true);
    AnalyticsController::OnLogEvent("Lobby:Filter");
    // A lone event does not wait for a full batch; it has left within 2.1 s.
    ZQ::Core::Scheduler::Main().Advance(2.1f);
    ASSERT_EQ(server.bodies.size(), 1u);
    server.Answer(false);
    ZQ::Core::Scheduler::Main().Advance(4.9f);
    EXPECT_EQ(server.bodies.size(), 1u);
    ZQ::Core::Scheduler::Main().Advance(0.2f);
    ASSERT_EQ(server.bodies.size(), 2u) << "sent again after 5 s";
    server.Answer(false);
    ZQ::Core::Scheduler::Main().Advance(9.9f);
    EXPECT_EQ(server.bodies.size(), 2u);
    ZQ::Core::Scheduler::Main().Advance(0.2f);
    ASSERT_EQ(server.bodies.size(), 3u) << "then after 10 s";
    // The retry carries the same event once, not a copy for each failed attempt.
    EXPECT_EQ(server.Names(2), std::vector<std::string>{"Lobby:Filter"});
    server.Answer(true);
    EXPECT_EQ(AnalyticsController::PendingCount(), 0u);
}

// The first half logs and shuts down without a server; the second initialises again and must find
// both events in the pending file.
TEST_F(AdsTest, EventsNotYetSentSurviveTheGameClosing) {
    AnalyticsController::OnLogEvent("Menu:DeckType:Mineiro");
    AnalyticsController::OnLogEvent("Menu:Play:Offline");
    AnalyticsController::Shutdown();
    // A crash while writing left half a line; it is not an event and is not sent.
    std::ofstream(_dir / AnalyticsController::PENDING_FILE, std::ios::app) << "{\"name\":\"Men";
    FakeServer server;
    AnalyticsController::Initialize(Options(server));
    EXPECT_EQ(AnalyticsController::PendingCount(), 2u);
    AnalyticsController::SetUploadAllowed(true);
    ZQ::Core::Scheduler::Main().Advance(0.1f);
    ASSERT_EQ(server.bodies.size(), 1u);
    EXPECT_EQ(server.Names(0), (std::vector<std::string>{"Menu:DeckType:Mineiro", "Menu:Play:Offline"}));
}

// With a batch size of 1 the two events need two uploads. Three seconds pass without an answer and
// the second is still held; the confirmation releases it.
TEST_F(AdsTest, OneBatchAtATime) {
    FakeServer server;
    AnalyticsController::Initialize(Options(server, 1));
    AnalyticsController::SetUploadAllowed(true);
    AnalyticsController::OnLogEvent("A:1");
    AnalyticsController::OnLogEvent("A:2");
    ZQ::Core::Scheduler::Main().Advance(3);
    EXPECT_EQ(server.bodies.size(), 1u) << "the next batch waits for the answer to this one";
    server.Answer(true);
    ZQ::Core::Scheduler::Main().Advance(0.1f);
    EXPECT_EQ(server.bodies.size(), 2u);
}

}  // namespace
}  // namespace QuilloTest
