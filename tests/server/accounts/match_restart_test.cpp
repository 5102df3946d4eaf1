// A node that stops between a match's end and the commit of its ratings: the match waits in its
// file and is stored at the next start, once, whether or not the commit had gone through.
#include <future>
#include <thread>

#include "server/accounts/account_store.h"
#include "server/accounts/accounts_fixtures.h"
#include "server/accounts/accounts_service.h"
#include "server/accounts/pending_results.h"
#include "server/server_log.h"

namespace AccountsTest {
namespace {

using namespace ZQ::Server::Accounts;

class MatchRestartTest : public OnBothDatabases {
protected:
    ZQ::Server::ServerSettings Settings() const {
        ZQ::Server::ServerSettings s;
        s.database = Where();
        s.pendingMatchesDir = Folder() + "/pending";
        s.databaseConnections = 2;
        return s;
    }
    static RecordOutcome Record(AccountsService& service, const RatedMatchResult& r) {
        std::promise<RecordOutcome> outcome;
        service.RecordMatch(r, [&](RecordOutcome o) { outcome.set_value(o); });
        return outcome.get_future().get();
    }
    int64_t Played(const std::string& key) {
        auto db = OpenDatabase(Where());
        auto r = AccountStore(*db).Ratings(key);
        return r.empty() ? 0 : r[0].played;
    }
    ZQ::Server::Shards shards{1, false};
};

TEST_P(MatchRestartTest, AMatchCutOffBeforeItsCommitIsStoredOnceAtTheNextStart) {
    TestKey ana, bia;
    RatedMatchResult match = SimulatedMatch("n2-room-9", {ana.PublicHex(), bia.PublicHex()}, 8);
    auto settings = Settings();
    {
        AccountsService node(settings, shards);
        std::string error;
        ASSERT_TRUE(node.Start(error)) << error;
        // The node dies while the ratings are written: nothing of the match is committed.
        node.beforeCommit = [] { throw DatabaseError("the node stopped here", false); };
        ZQ::Server::ServerLog::SetSink([](ZQ::Core::LogLevel, const std::string&) {});
        EXPECT_EQ(Record(node, match), RecordOutcome::Failed);
        ZQ::Server::ServerLog::SetSink(nullptr);
    }
    EXPECT_EQ(Played(ana.PublicHex()), 0);
    EXPECT_EQ(PendingResults(settings.pendingMatchesDir).Count(), 1u);
    {
        AccountsService restarted(settings, shards);
        std::string error;
        ASSERT_TRUE(restarted.Start(error)) << error;
        EXPECT_EQ(Played(ana.PublicHex()), 1);
        EXPECT_EQ(Played(bia.PublicHex()), 1);
        EXPECT_EQ(restarted.Figures().pendingResults, 0u);
        // The table, not knowing, hands the same match in again.
        EXPECT_EQ(Record(restarted, match), RecordOutcome::AlreadyStored);
    }
    EXPECT_EQ(Played(ana.PublicHex()), 1);
}

TEST_P(MatchRestartTest, AMatchCommittedJustBeforeTheNodeDiedCountsOnce) {
    TestKey ana, bia;
    RatedMatchResult match = SimulatedMatch("n3-room-2", {ana.PublicHex(), bia.PublicHex()}, 9);
    auto settings = Settings();
    {
        AccountsService node(settings, shards);
        std::string error;
        ASSERT_TRUE(node.Start(error)) << error;
        EXPECT_EQ(Record(node, match), RecordOutcome::Stored);
    }
    // The file had not been removed yet when the node died.
    std::string error;
    ASSERT_TRUE(PendingResults(settings.pendingMatchesDir).Keep(match, error)) << error;
    AccountsService restarted(settings, shards);
    ASSERT_TRUE(restarted.Start(error)) << error;
    EXPECT_EQ(Played(ana.PublicHex()), 1);
    EXPECT_EQ(restarted.Figures().pendingResults, 0u);
}

TEST_P(MatchRestartTest, AResultThatIsNoResultIsRefusedAndNotKept) {
    auto settings = Settings();
    AccountsService node(settings, shards);
    std::string error;
    ASSERT_TRUE(node.Start(error)) << error;
    TestKey ana;
    RatedMatchResult bad = SimulatedMatch("bad", {ana.PublicHex(), ana.PublicHex()}, 1);  // one account in two seats
    ZQ::Server::ServerLog::SetSink([](ZQ::Core::LogLevel, const std::string&) {});
    EXPECT_EQ(Record(node, bad), RecordOutcome::Refused);
    ZQ::Server::ServerLog::SetSink(nullptr);
    EXPECT_EQ(node.Figures().pendingResults, 0u);
}

INSTANTIATE_TEST_SUITE_P(Databases, MatchRestartTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
}  // namespace AccountsTest

namespace AccountsTest {
namespace {

using namespace ZQ::Server::Accounts;

class PendingRetryTest : public OnBothDatabases {};

// The database failed while the match was stored (the node lives on): the kept file is stored by
// the next retry, without a restart, and once only.
TEST_P(PendingRetryTest, AMatchTheDatabaseRefusedIsStoredByTheNextRetry) {
    ZQ::Server::ServerSettings settings;
    settings.database = Where();
    settings.pendingMatchesDir = Folder() + "/pending";
    ZQ::Server::Shards shards{1, false};
    AccountsService node(settings, shards);
    std::string error;
    ASSERT_TRUE(node.Start(error)) << error;
    TestKey ana, bia;
    RatedMatchResult match = SimulatedMatch("n4-room-1", {ana.PublicHex(), bia.PublicHex()}, 12);
    std::atomic<bool> failing{true};
    node.beforeCommit = [&] {
        if (failing) throw DatabaseError("the database went away", false);
    };
    ZQ::Server::ServerLog::SetSink([](ZQ::Core::LogLevel, const std::string&) {});
    std::promise<RecordOutcome> first;
    node.RecordMatch(match, [&](RecordOutcome o) { first.set_value(o); });
    EXPECT_EQ(first.get_future().get(), RecordOutcome::Failed);
    ZQ::Server::ServerLog::SetSink(nullptr);
    failing = false;
    node.RetryPending(std::chrono::seconds(0));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (node.Figures().pendingResults > 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(node.Figures().pendingResults, 0u);
    node.RetryPending(std::chrono::seconds(0));
    node.Stop();
    auto db = OpenDatabase(Where());
    EXPECT_EQ(AccountStore(*db).Ratings(ana.PublicHex()).at(0).played, 1);
    EXPECT_EQ(node.Figures().matchesRecorded, 1u);
}

TEST(ResultCheckTest, AMatchWhoseReplayWouldNotFitOneFrameIsRefused) {
    RatedMatchResult r = SimulatedMatch("big", {std::string(64, 'a'), std::string(64, 'b')}, 4);
    ASSERT_FALSE(CheckResult(r));
    std::string padded = R"({"pad":")" + std::string(60 * 1024, 'x') + R"("})";
    r.turns.assign(13, padded);  // each line allowed, together over the bound
    EXPECT_TRUE(CheckResult(r));
    r.turns.resize(12);
    EXPECT_FALSE(CheckResult(r));
}

INSTANTIATE_TEST_SUITE_P(Databases, PendingRetryTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
}  // namespace AccountsTest

namespace AccountsTest {
namespace {

using namespace ZQ::Server::Accounts;

// The console's "database up" follows the database, idle or not: a PostgreSQL that stops shows as
// down at the next check, and the result of a match that ends meanwhile waits on disk.
TEST(DatabaseHealthTest, AStoppedDatabaseShowsDownAndItsMatchesWaitOnDisk) {
    if (!PostgresServer::Available()) GTEST_SKIP() << "PostgreSQL is not installed (scripts/setup installs it)";
    TempFolder folder;
    auto postgres = std::make_unique<PostgresServer>();
    ZQ::Server::ServerSettings settings;
    settings.database = postgres->NewDatabase();
    settings.pendingMatchesDir = folder.path + "/pending";
    settings.databaseConnections = 1;
    ZQ::Server::Shards shards{1, false};
    AccountsService node(settings, shards);
    std::string error;
    ASSERT_TRUE(node.Start(error)) << error;
    EXPECT_TRUE(node.Figures().databaseUp);
    postgres.reset();
    ZQ::Server::ServerLog::SetSink([](ZQ::Core::LogLevel, const std::string&) {});
    node.RetryPending(std::chrono::seconds(0));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (node.Figures().databaseUp && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(node.Figures().databaseUp);
    TestKey ana, bia;
    std::promise<RecordOutcome> outcome;
    node.RecordMatch(SimulatedMatch("n5-room-1", {ana.PublicHex(), bia.PublicHex()}, 2), [&](RecordOutcome o) { outcome.set_value(o); });
    EXPECT_EQ(outcome.get_future().get(), RecordOutcome::Failed);
    ZQ::Server::ServerLog::SetSink(nullptr);
    EXPECT_EQ(node.Figures().pendingResults, 1u);
}

}  // namespace
}  // namespace AccountsTest
