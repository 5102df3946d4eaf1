// Whole online matches between real clients of a real server, in both forms and at every table
// size: every client reaches the end, no client disagrees with the master after any turn.
#include "online/match/player_online.h"
#include "online_match_harness.h"

namespace OnlineMatchTest {
namespace {

// One row of the suite: the form, the number of seats, and whether the server's table or the
// master player's client deals. The three fields together make the test's name, so no two rows may
// be equal.
struct Table {
    ZQ::GameMode mode;
    int seats;
    bool serverDeals;
};

class WholeOnlineMatch : public OnlineMatchFixture, public ::testing::WithParamInterface<Table> {};

// Run without a condition returns true once the driver has finished and false after 60 real
// seconds, so the stats still have to show that the match ended well.
TEST_P(WholeOnlineMatch, EveryClientReachesTheEndAndAgreesWithTheRoom) {
    const Table t = GetParam();
    OnlineMatchDriver driver(Config(t.mode, t.seats, 1, ZQ::DeckType::Clean, t.serverDeals));
    ASSERT_TRUE(Run(driver)) << "the match did not end";
    const auto& stats = driver.Stats();
    EXPECT_TRUE(stats.completed);
    EXPECT_FALSE(stats.stuck);
    EXPECT_EQ(stats.desyncs, 0);
    EXPECT_EQ(stats.forks, 0);
    // Without a turn played, the zero counts above would prove nothing.
    EXPECT_GT(stats.turns, 0);
    const auto errors = Errors();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    for (int i = 0; i < driver.ClientCount(); ++i) EXPECT_TRUE(driver.ClientAt(i).table->Table().EndScreenShown()) << i;
}

TEST_F(OnlineMatchFixture, SeatsShowThePublishedProfilesAndTheServiceNameWhenThereIsNone) {
    auto config = Config(ZQ::GameMode::Paulista, 4);
    config.withoutProfile = 2;
    OnlineMatchDriver driver(config);
    // With a condition, Run returns false if the match finishes first, so the seats are read while
    // play is still going on.
    ASSERT_TRUE(Run(driver, [&] { return driver.Stats().turns >= 1; }));
    for (int i = 0; i < 4; ++i) {
        auto& game = driver.ClientAt(i).table->Game();
        for (ZQ::Player* p : game.Players()) {
            auto* seat = static_cast<ZQ::Multiplayer::PlayerOnline*>(p);
            // A seat's place in a client's list need not be its owner's index, so the owner is
            // found by user id. The search has no bound: it relies on every seat belonging to one
            // of the driver's clients.
            int owner = 0;
            while (driver.ClientAt(owner).network->Client().UserId() != seat->OnlineUserID) ++owner;
            auto* panel = dynamic_cast<ZQ::HeadlessPlayerUI*>(seat->PlayerUI());
            ASSERT_NE(panel, nullptr);
            if (owner == 2) {
                EXPECT_EQ(panel->Name(), driver.ClientAt(2).nickName) << "seen by " << i;
                // Client 0's own avatar has this name too, so here only the name check tells the
                // two apart.
                EXPECT_EQ(panel->Avatar(), "truco_avatar_0000") << "seen by " << i;
            } else {
                EXPECT_EQ(panel->Name(), "Player " + std::to_string(owner)) << "seen by " << i;
                EXPECT_EQ(panel->Avatar(), "truco_avatar_000" + std::to_string(owner)) << "seen by " << i;
            }
            EXPECT_EQ(seat->PlayerProfile().nickName, panel->Name());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, WholeOnlineMatch,
                         ::testing::Values(Table{ZQ::GameMode::Paulista, 2, false}, Table{ZQ::GameMode::Mineiro, 2, false},
                                           Table{ZQ::GameMode::Paulista, 4, false}, Table{ZQ::GameMode::Mineiro, 4, false},
                                           Table{ZQ::GameMode::Paulista, 6, false}, Table{ZQ::GameMode::Mineiro, 6, false},
                                           Table{ZQ::GameMode::Paulista, 2, true}, Table{ZQ::GameMode::Mineiro, 2, true},
                                           Table{ZQ::GameMode::Paulista, 4, true}, Table{ZQ::GameMode::Mineiro, 4, true},
                                           Table{ZQ::GameMode::Paulista, 6, true}, Table{ZQ::GameMode::Mineiro, 6, true}),
                         [](const ::testing::TestParamInfo<Table>& p) {
                             // gtest accepts only letters, digits and underscores here; a row with
                             // 4 seats and serverDeals true ends in "_4_seats_server_deals".
                             return std::string(ZQ::ToString(p.param.mode)) + "_" + std::to_string(p.param.seats) + "_seats_" +
                                    (p.param.serverDeals ? "server_deals" : "player_deals");
                         });

}  // namespace
}  // namespace OnlineMatchTest
