// A node that stops between a match's end and the commit of its ratings: the match waits in its
// file and is stored at the next start, once, whether or not the commit had gone through.
#include <future>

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
