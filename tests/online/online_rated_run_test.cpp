// A rated run over a cluster: three quillo-server nodes on one redis-server share one PostgreSQL,
// and the simulator's players, each signed in with a key of its own for the whole run, play many
// matches the servers deal, through redirects, drops and players who leave; afterwards every
// player's rating is the reference's for the same matches rated offline. Skipped where
// redis-server or PostgreSQL is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/log.h"
#include "engine/game_setup.h"
#include "net/cluster_processes.h"
#include "rated_run_check.h"
#include "server/accounts/postgres_server.h"
#include "tools/sim/online_sim.h"

namespace {

TEST(RatedRun, ThreeNodesSharingPostgreSqlRateEveryMatchAsTheReferenceDoes) {
    if (std::string(REDIS_SERVER_BIN).empty()) GTEST_SKIP() << "redis-server is not installed (scripts/setup installs it)";
    if (!AccountsTest::PostgresServer::Available()) GTEST_SKIP() << "PostgreSQL is not installed (scripts/setup installs it)";
    constexpr float TIME_SCALE = 50.0f;
    AccountsTest::PostgresServer postgres;
    const std::string database = postgres.NewDatabase();
    const std::string folder = ClusterTest::TempPath("rated-run");
    const std::string secret = folder + "/secret";
    std::filesystem::create_directories(folder);
    std::ofstream(secret) << "a secret for the rated run test only\n";
    auto redis = std::make_unique<ClusterTest::Redis>();
    std::vector<std::unique_ptr<ClusterTest::Node>> nodes;
    std::vector<int> ports;
    for (int i = 1; i <= 3; ++i) {
        nodes.push_back(std::make_unique<ClusterTest::Node>(
            "n" + std::to_string(i), *redis, secret,
            std::vector<std::string>{"--messages-per-second", "1000000", "--message-burst", "1000000", "--events-per-second", "1000000",
                                     "--event-burst", "1000000", "--table-time-scale", std::to_string(TIME_SCALE), "--database", database,
                                     "--pending-matches-dir", folder + "/pending-" + std::to_string(i)}));
        ports.push_back(nodes.back()->port);
    }

    ZQ::Sim::SimOptions options;
    options.seats = 2;
    options.sets = 1;
    options.matches = 24;
    options.seed = 11;
    ZQ::GameSetup::SetGameMode(options.mode);
    ZQ::GameSetup::RegisterSettings(options.seats, options.sets, options.deck, options.ironHand, ZQ::TableType::Classic, false);
    ZQ::Sim::OnlineSimOptions online;
    online.online = true;
    online.ports = ports;
    online.parallel = 4;
    online.timeScale = TIME_SCALE;
    online.dropRate = 0.05;
    online.leaveRate = 0.05;
    online.accounts = 12;  // each plays four matches on average
    ZQ::Core::Log::SetConsoleEnabled(false);
    const auto stats = ZQ::Sim::OnlineSim::Run(options, online, nullptr);
    ZQ::Core::Log::SetConsoleEnabled(true);

    EXPECT_EQ(stats.completed, options.matches);
    EXPECT_EQ(stats.desyncs, 0);
    EXPECT_EQ(stats.errors, 0);
    EXPECT_EQ(stats.ratedMatches, options.matches);
    EXPECT_EQ(stats.ratingsRead, stats.ratedPlayers) << "every player's ratings count all its matches";
    int leavers = 0;
    for (const auto& match : stats.accountsReport["matches"])
        for (const auto& seat : match["seats"]) leavers += seat["left"].get<bool>() ? 1 : 0;
    EXPECT_GT(leavers, 0) << "some matches had a player who left";
    const auto check = AccountsTest::CheckRatedRun(stats.accountsReport);
    EXPECT_EQ(check.matches, static_cast<std::size_t>(options.matches));
    EXPECT_EQ(check.players, static_cast<std::size_t>(stats.ratedPlayers));
    EXPECT_TRUE(check.mismatches.empty()) << check.mismatches.front();
    nodes.clear();
    redis.reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
