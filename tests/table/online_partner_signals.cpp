// A partner signal on a real online table: four clients of a quillo-server in the test process
// (each its own network controller, dealer, seats and headless table, bots deciding), and one
// player's signal sent mid-match. The event reaches the sender and its partner, never the other
// team.
#include <map>

#include "engine/player_action.h"
#include "online/match/game_controller_multiplayer.h"
#include "online/messages/zq_events_code.h"
#include "online_match_harness.h"

namespace OnlineMatchTest {
namespace {

using Client = OnlineMatchDriver::Client;
using ZQ::Multiplayer::Messages::ZQEventsCode;

TEST_F(OnlineMatchFixture, APartnerSignalReachesOnlyTheSendersTeam) {
    OnlineMatchDriver driver(Config(ZQ::GameMode::Paulista, 4));
    std::map<int, int> received;  // client -> signal events
    driver.onEventReceived = [&](Client& c, const Norvane::Multiplayer::EventData& e) {
        if (e.Code == ZQEventsCode::EvtPlayerSendSignal) ++received[c.index];
    };
    ASSERT_TRUE(Run(driver, [&] { return driver.AllPlaying() && driver.Stats().turns >= 1; })) << driver.Describe();

    Client& sender = driver.ClientAt(0);
    auto& game = sender.table->Game();
    const int seat = game.LocalPlayerSeatId();
    game.LocalPlayerUseSignal(ZQ::SignalsMinigame(ZQ::Signals::Three, ZQ::SignalMinigameResult::Good));
    Run(driver, [&] { return received[sender.index] > 0; }, 5);
    Run(driver, [] { return false; }, 0.5);  // time for any stray copy to arrive

    int partners = 0;
    for (int i = 0; i < driver.ClientCount(); ++i) {
        Client& c = driver.ClientAt(i);
        const int local = c.table->Game().LocalPlayerSeatId();
        const bool sameTeam = local % 2 == seat % 2;
        EXPECT_EQ(received[i], sameTeam ? 1 : 0) << "client " << i << " at seat " << local << ", the sender at seat " << seat;
        if (sameTeam && i != sender.index) ++partners;
    }
    EXPECT_EQ(partners, 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace OnlineMatchTest
