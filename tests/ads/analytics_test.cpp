// Analytics: every event on the device at once, batches to the server when allowed, and what
// could not be sent kept (on disk too) and sent again later.
#include <sys/stat.h>

#include "ads_test_fixture.h"

namespace QuilloTest {
namespace {

using ZQ::Ads::AnalyticsController;

using Upload = AnalyticsController::Upload;

// Stands in for the network: it records each body and holds its answer back until the test calls
// Answer, so a test decides when a batch ends and how. The function from Transport captures this
// server's address, so it may be called only while the server lives.
struct FakeServer {
    std::vector<std::string> bodies;
    std::vector<std::function<void(Upload)>> pending;
    AnalyticsController::Transport Transport() {
        return [this](const std::string& body, std::function<void(Upload)> done) {
            bodies.push_back(body);
            pending.push_back(std::move(done));
        };
    }
    void Answer(bool delivered) { Answer(delivered ? Upload::Delivered : Upload::Failed); }
    void Answer(Upload outcome) {
        // The callback is taken out of the list before it runs, because it may send the next batch
        // at once, and that would add to the same vector. Answers therefore go out oldest first,
        // and calling this with nothing pending is not allowed.
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(outcome);
    }
    std::vector<std::string> Names(std::size_t i) const {
        std::vector<std::string> names;
        for (const auto& e : ZQ::Core::Json::parse(bodies.at(i))) names.push_back(e.at("name"));
        return names;
    }
};

// A batch size of 50 is more than the small tests record, so a batch there leaves before it is
// full.
AnalyticsController::Options Options(FakeServer& server, std::size_t batch = 50) {
    AnalyticsController::Options o;
    o.transport = server.Transport();
    o.batchSize = batch;
    return o;
}

TEST_F(AdsTest, EveryEventIsOnTheDeviceAtOnceWithoutAnyServer) {
    // Initialize has not been called here, yet both events must be written to the record and also
    // queued for a later upload.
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
    // Three events with a batch size of 2 must leave as one pair and one single.
    AnalyticsController::Initialize(Options(server, 2));
    for (const char* name : {"A:1", "A:2", "A:3"}) AnalyticsController::OnLogEvent(name);
    ZQ::Core::Scheduler::Main().Advance(5);
    EXPECT_TRUE(server.bodies.empty()) << "nothing leaves the device before the player allows it";
    AnalyticsController::SetUploadAllowed(true);
    ZQ::Core::Scheduler::Main().Advance(0.1f);
    ASSERT_EQ(server.bodies.size(), 1u);
    EXPECT_EQ(server.Names(0), (std::vector<std::string>{"A:1", "A:2"}));
    // Delivery is what frees the next batch: A:3 leaves only after the first answer.
    server.Answer(true);
    ZQ::Core::Scheduler::Main().Advance(0.1f);
    ASSERT_EQ(server.bodies.size(), 2u);
    EXPECT_EQ(server.Names(1), std::vector<std::string>{"A:3"});
    server.Answer(true);
    EXPECT_EQ(AnalyticsController::PendingCount(), 0u);
    // Delivered events leave the pending file, while the events file is never trimmed by an
    // upload.
    EXPECT_TRUE(FileLines(AnalyticsController::PENDING_FILE).empty());
    EXPECT_EQ(FileLines(AnalyticsController::EVENTS_FILE).size(), 3u) << "the local record keeps everything";
}

TEST_F(AdsTest, AFailedBatchIsKeptAndSentAgainAfterAGrowingPause) {
    FakeServer server;
    AnalyticsController::Initialize(Options(server));
    AnalyticsController::SetUploadAllowed(true);
    AnalyticsController::OnLogEvent("Lobby:Filter");
    // One event does not fill the batch, so the test gives it 2.1 s to leave.
    ZQ::Core::Scheduler::Main().Advance(2.1f);
    ASSERT_EQ(server.bodies.size(), 1u);
    server.Answer(false);
    // 4.9 s and then 0.2 s more bracket the 5 s retry: nothing may go before it, and the batch
    // must be out by 5.1 s.
    ZQ::Core::Scheduler::Main().Advance(4.9f);
    EXPECT_EQ(server.bodies.size(), 1u);
    ZQ::Core::Scheduler::Main().Advance(0.2f);
    ASSERT_EQ(server.bodies.size(), 2u) << "sent again after 5 s";
    server.Answer(false);
    // The same bracket round the second pause, which has doubled: silent at 9.9 s, sent by 10.1 s.
    ZQ::Core::Scheduler::Main().Advance(9.9f);
    EXPECT_EQ(server.bodies.size(), 2u);
    ZQ::Core::Scheduler::Main().Advance(0.2f);
    ASSERT_EQ(server.bodies.size(), 3u) << "then after 10 s";
    EXPECT_EQ(server.Names(2), std::vector<std::string>{"Lobby:Filter"});
    server.Answer(true);
    EXPECT_EQ(AnalyticsController::PendingCount(), 0u);
}

TEST_F(AdsTest, EventsNotYetSentSurviveTheGameClosing) {
    AnalyticsController::OnLogEvent("Menu:DeckType:Mineiro");
    AnalyticsController::OnLogEvent("Menu:Play:Offline");
    // Shutdown followed by Initialize plays the part of a restart, so what is pending afterwards
    // has come from the file.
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
    // What is recorded after the cut line is not swallowed by it.
    AnalyticsController::OnLogEvent("Menu:Play:Online");
    AnalyticsController::Shutdown();
    AnalyticsController::Initialize(Options(server));
    // The batch sent above was never answered, so its two events still count as pending: 2 + 1 =
    // 3.
    EXPECT_EQ(AnalyticsController::PendingCount(), 3u);
}

// A line the server would refuse (one an older build wrote) is dropped when the queue is read,
// instead of holding up every batch it would be part of.
TEST_F(AdsTest, AQueuedLineThatIsNoEventIsNeverSent) {
    AnalyticsController::OnLogEvent("Menu:Play:Offline");
    AnalyticsController::Shutdown();
    // All three lines are valid JSON but no events: one has no name, one has a number for its
    // name, and one is an array.
    std::ofstream(_dir / AnalyticsController::PENDING_FILE, std::ios::app) << "{\"value\":1}\n{\"name\":7}\n[1]\n";
    FakeServer server;
    AnalyticsController::Initialize(Options(server));
    AnalyticsController::OnLogEvent("Menu:Play:Online");
    AnalyticsController::SetUploadAllowed(true);
    ZQ::Core::Scheduler::Main().Advance(2.1f);
    ASSERT_EQ(server.bodies.size(), 1u);
    // The good events on either side of the bad lines share one batch, in the order they were
    // recorded.
    EXPECT_EQ(server.Names(0), (std::vector<std::string>{"Menu:Play:Offline", "Menu:Play:Online"}));
}

// The server refuses a whole batch for one bad event without saying which: the batch goes again
// one event at a time, the refused one is dropped, and the rest (and what comes after) is sent.
TEST_F(AdsTest, ARefusedBatchIsSentOneByOneAndOnlyTheRefusedEventIsDropped) {
    FakeServer server;
    AnalyticsController::Initialize(Options(server));
    AnalyticsController::SetUploadAllowed(true);
    // The fake server does not measure names; this event is refused because the test answers so
    // below.
    const std::string tooLong = "Menu:" + std::string(300, 'x');
    for (const std::string& name : {std::string("A:1"), tooLong, std::string("A:3")}) AnalyticsController::OnLogEvent(name);
    ZQ::Core::Scheduler::Main().Advance(2.1f);
    ASSERT_EQ(server.bodies.size(), 1u);
    // Refused differs from Failed: the batch is split at once instead of waiting 5 s to go again
    // whole.
    server.Answer(Upload::Refused);
    const std::vector<std::pair<std::string, Upload>> singles = {
        {"A:1", Upload::Delivered}, {tooLong, Upload::Refused}, {"A:3", Upload::Delivered}};
    for (std::size_t i = 0; i < singles.size(); ++i) {
        ZQ::Core::Scheduler::Main().Advance(0.1f);
        // Body 0 is the refused batch, so single i is body 1 + i and the count by then is 2 + i.
        ASSERT_EQ(server.bodies.size(), 2 + i);
        EXPECT_EQ(server.Names(1 + i), std::vector<std::string>{singles[i].first});
        server.Answer(singles[i].second);
    }
    // The refused event has left the queue just as the delivered ones have, so it cannot come back
    // in a later batch.
    EXPECT_EQ(AnalyticsController::PendingCount(), 0u);
    AnalyticsController::OnLogEvent("A:4");
    AnalyticsController::OnLogEvent("A:5");
    ZQ::Core::Scheduler::Main().Advance(2.1f);
    ASSERT_EQ(server.bodies.size(), 5u);
    EXPECT_EQ(server.Names(4), (std::vector<std::string>{"A:4", "A:5"})) << "batches again";
}

// A full queue keeps its newest events; recording one more appends it, it does not write the file anew.
TEST_F(AdsTest, AFullQueueIsAppendedToAndKeepsItsNewestEvents) {
    // Three events too many, numbered from 0, so E:0, E:1 and E:2 have to go and E:3 becomes the
    // oldest one kept.
    const std::size_t total = AnalyticsController::MAX_PENDING + 3;
    // The last event is held back. The queue is already over its limit at this point, so the write
    // measured next is one made to a full queue.
    for (std::size_t i = 0; i < total - 1; ++i) AnalyticsController::OnLogEvent("E:" + std::to_string(i));
    const auto file = _dir / AnalyticsController::PENDING_FILE;
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    AnalyticsController::OnLogEvent("E:" + std::to_string(total - 1));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A file written anew and renamed into place would normally have another inode, and one
    // rewritten in place without the dropped events would not grow as an append does. Hence both
    // checks.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file";
    EXPECT_GT(after.st_size, before.st_size) << "grown by the new line";
    EXPECT_EQ(AnalyticsController::PendingCount(), AnalyticsController::MAX_PENDING);

    AnalyticsController::Shutdown();
    FakeServer server;
    // The batch size must cover the whole queue, because the first body is expected to hold both
    // its oldest and its newest event.
    AnalyticsController::Initialize(Options(server, 10000));
    // The file may hold more lines than the limit, since events were only appended, so the limit
    // has to be applied again on reading.
    ASSERT_EQ(AnalyticsController::PendingCount(), AnalyticsController::MAX_PENDING);
    AnalyticsController::SetUploadAllowed(true);
    ZQ::Core::Scheduler::Main().Advance(0.1f);
    ASSERT_EQ(server.bodies.size(), 1u);
    const auto names = server.Names(0);
    EXPECT_EQ(names.front(), "E:3");
    EXPECT_EQ(names.back(), "E:" + std::to_string(total - 1));
}

TEST_F(AdsTest, OneBatchAtATime) {
    FakeServer server;
    // With a batch size of 1 the two events are two batches, and the second is ready to go while
    // the first is unanswered.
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
