// Whole online matches through a cluster of three quillo-server nodes on one redis-server: each
// match's clients are spread over the nodes, so the room lives on one node and the others reach it
// through redirects, drops and rejoins included. Skipped where redis-server is missing.
#include <fstream>

#include "net/cluster_processes.h"
#include "online_match_harness.h"

namespace OnlineMatchTest {
namespace {

class OnlineCluster : public OnlineMatchFixture {
protected:
    void SetUp() override {
        if (std::string(REDIS_SERVER_BIN).empty()) GTEST_SKIP() << "redis-server is not installed (scripts/setup installs it)";
        OnlineMatchFixture::SetUp();
        std::ofstream(_secretFile) << "a secret for the online cluster test only\n";
        _redis = std::make_unique<ClusterTest::Redis>();
        // The clients' clocks run many times faster than the servers': no per-connection limits.
        const std::vector<std::string> fast{"--messages-per-second", "1000000", "--message-burst", "1000000",
                                            "--events-per-second", "1000000", "--event-burst", "1000000",
                                            "--table-time-scale", std::to_string(TIME_SCALE)};
        for (int i = 1; i <= 3; ++i)
            _nodes.push_back(std::make_unique<ClusterTest::Node>("n" + std::to_string(i), *_redis, _secretFile, fast));
    }
    void TearDown() override {
        _nodes.clear();
        _redis.reset();
        std::remove(_secretFile.c_str());
        OnlineMatchFixture::TearDown();
    }
    std::vector<int> Ports() const {
        std::vector<int> ports;
        for (const auto& n : _nodes) ports.push_back(n->port);
        return ports;
    }
    std::size_t Redirects() const {
        std::size_t count = 0;
        for (const auto& n : _nodes) {
            const std::string log = n->Log();
            for (auto at = log.find("Redirecting user"); at != std::string::npos; at = log.find("Redirecting user", at + 1)) ++count;
        }
        return count;
    }

    std::vector<std::unique_ptr<ClusterTest::Node>> _nodes;

private:
    std::string _secretFile = ClusterTest::TempPath("online-secret");
    std::unique_ptr<ClusterTest::Redis> _redis;
};

TEST_F(OnlineCluster, FourPlayersOnThreeNodesPlayAWholeMatchThroughDropsWithoutADesync) {
    // Three sets: a deal raised to the top can end a set of one before the second drop.
    auto config = Config(ZQ::GameMode::Paulista, 4, 3);
    config.ports = Ports();
    OnlineMatchDriver driver(config);
    ASSERT_TRUE(Run(driver, [&] { return driver.Stats().turns >= 1; }));
    // A guest and then the master lose their connections: each rejoins through whichever node it
    // comes back to, and the master's role moves on and comes back as it does on one server.
    driver.Drop((driver.Master()->index + 1) % 4, 3.0f);
    ASSERT_TRUE(Run(driver, [&] { return driver.Stats().turns >= 3; }));
    driver.Drop(driver.Master()->index, 3.0f);
    ASSERT_TRUE(Run(driver, nullptr, 90));
    EXPECT_TRUE(driver.Stats().completed);
    EXPECT_FALSE(driver.Stats().stuck);
    EXPECT_EQ(driver.Stats().desyncs, 0);
    EXPECT_GE(Redirects(), 2u) << "players on other nodes reached the room through redirects";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Where the server deals, the room's table lives on the node that holds the room; players on the
// other nodes reach it through redirects, and come back to it after a drop wherever they land.
TEST_F(OnlineCluster, TheNodeThatHoldsARoomDealsItAndPlayersOnOtherNodesPlayThroughDrops) {
    auto config = Config(ZQ::GameMode::Mineiro, 4, 3, ZQ::DeckType::Dirty, true);
    config.ports = Ports();
    OnlineMatchDriver driver(config);
    ASSERT_TRUE(Run(driver, [&] { return driver.Stats().turns >= 1; }, 60));
    driver.Drop(1, 3.0f);
    driver.Drop(2, 3.0f);
    ASSERT_TRUE(Run(driver, nullptr, 120)) << "the match did not end";
    EXPECT_TRUE(driver.Stats().completed);
    EXPECT_FALSE(driver.Stats().stuck);
    EXPECT_EQ(driver.Stats().desyncs, 0);
    EXPECT_EQ(driver.Stats().forks, 0);
    EXPECT_GE(Redirects(), 2u);
    int holders = 0;
    for (const auto& n : _nodes) holders += n->Log().find("is held by the server") != std::string::npos ? 1 : 0;
    EXPECT_EQ(holders, 1) << "one node holds the room and its table";
    const auto errors = Errors();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

}  // namespace
}  // namespace OnlineMatchTest
