// Online matches that lose players on the way: a client that drops in each step of the dealer comes
// back and agrees with the room; the master drops and another client takes over; a player who
// leaves is replaced by a bot on every client; an away player's decision is taken by the master
// when its time runs out.
#include "ai/expert/expert_controller.h"
#include "online/match/ai_online_controller.h"
#include "online/match/dealer_multiplayer.h"
#include "online/match/player_online.h"
#include "online_match_harness.h"

#include <algorithm>

#include "app/app_settings.h"
#include "net/controller/network_settings.h"
#include "online/match/zq_game_network_controller.h"

namespace OnlineMatchTest {
namespace {

using ZQ::GameLogicState;
using ZQ::Multiplayer::DealerMultiplayer;

DealerMultiplayer* DealerOf(OnlineMatchDriver::Client& c) { return c.table ? c.table->Game().MultiplayerDealer() : nullptr; }

int MasterIndex(OnlineMatchDriver& d) {
    auto* m = d.Master();
    return m ? m->index : -1;
}

struct DropCase {
    GameLogicState state;
    bool master;
    int sets;
};

class DropInEachState : public OnlineMatchFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropInEachState, TheDroppedClientComesBackAndTheMatchEndsInAgreement) {
    const DropCase c = GetParam();
    OnlineMatchDriver driver(Config(ZQ::GameMode::Paulista, 4, c.sets));
    int victim = -1;
    ASSERT_TRUE(Run(driver, [&] {
        const int m = MasterIndex(driver);
        if (m < 0) return false;
        DealerMultiplayer* d = DealerOf(driver.ClientAt(m));
        if (!d || d->GameState() != c.state) return false;
        victim = c.master ? m : (m + 1) % 4;
        return true;
    })) << "the match never reached the state";
    driver.Drop(victim, 5.0f);
    ASSERT_TRUE(Run(driver)) << "the match did not end";
    const auto& stats = driver.Stats();
    EXPECT_TRUE(stats.completed);
    EXPECT_EQ(stats.desyncs, 0);
    EXPECT_EQ(stats.drops, 1);
    EXPECT_EQ(stats.rejoins, 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(driver.ClientAt(victim).table->Table().EndScreenShown());
}

std::string StateName(GameLogicState s) {
    switch (s) {
        case GameLogicState::StartingNewTurn: return "StartingNewTurn";
        case GameLogicState::WaitingPlayerMove: return "WaitingPlayerMove";
        case GameLogicState::PlayerUsedCard: return "PlayerUsedCard";
        case GameLogicState::WaitingTrucoAnswers: return "WaitingTrucoAnswers";
        case GameLogicState::EndingRound: return "EndingRound";
        case GameLogicState::EndingTurn: return "EndingTurn";
        case GameLogicState::EndingSet: return "EndingSet";
        default: return "Other";
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, DropInEachState,
    ::testing::Values(DropCase{GameLogicState::StartingNewTurn, false, 1}, DropCase{GameLogicState::StartingNewTurn, true, 1},
                      DropCase{GameLogicState::WaitingPlayerMove, false, 1}, DropCase{GameLogicState::WaitingPlayerMove, true, 1},
                      DropCase{GameLogicState::PlayerUsedCard, false, 1}, DropCase{GameLogicState::PlayerUsedCard, true, 1},
                      DropCase{GameLogicState::WaitingTrucoAnswers, false, 1}, DropCase{GameLogicState::WaitingTrucoAnswers, true, 1},
                      DropCase{GameLogicState::EndingRound, false, 1}, DropCase{GameLogicState::EndingRound, true, 1},
                      // A turn raised to the top stake can end a set of one, and the match, at once.
                      DropCase{GameLogicState::EndingTurn, false, 3}, DropCase{GameLogicState::EndingTurn, true, 3},
                      DropCase{GameLogicState::EndingSet, false, 3}, DropCase{GameLogicState::EndingSet, true, 3}),
    [](const ::testing::TestParamInfo<DropCase>& p) { return StateName(p.param.state) + (p.param.master ? "_master" : "_guest"); });

// The master asked for the next set and waits for its own word to come back; a client that asks
// for the match just then gets the word before the update packed without it. The update says the
// master waits for that set, so the client takes it when it comes instead of stalling.
TEST_F(OnlineMatchFixture, AnUpdatePackedWhileTheNextSetIsOnItsWayLetsTheReturningClientTakeIt) {
    std::unique_ptr<OnlineMatchDriver> made;
    int master = -1;
    ZQ::Multiplayer::Messages::ZQ_DealerSendMatchUpdateRequest update;
    auto roomPlayer = [&](int client, int of) {
        const auto* room = made->ClientAt(client).network->Client().CurrentRoom();
        return *room->GetPlayer(made->ClientAt(of).network->Player().ActorNumber);
    };
    // The moment is short (a set just over, the word of the next not yet back): a loaded machine
    // can let it pass in one match, so matches are played until one is caught.
    bool caught = false;
    for (int attempt = 0; attempt < 6 && !caught; ++attempt) {
        made = std::make_unique<OnlineMatchDriver>(Config(ZQ::GameMode::Mineiro, 2, 3));
        caught = Run(*made, [&] {
            master = MasterIndex(*made);
            DealerMultiplayer* d = master < 0 ? nullptr : DealerOf(made->ClientAt(master));
            if (!d || d->GameState() != GameLogicState::EndingSet) return false;
            // The other client has not heard the new set yet either: it reaches it after the request.
            DealerMultiplayer* other = DealerOf(made->ClientAt(1 - master));
            if (!other || other->GameMatch().CurrentSetIndex() != d->GameMatch().CurrentSetIndex()) return false;
            update = d->PackageMatchUpdateRequest(roomPlayer(master, 1 - master));
            return update.state.awaitingNewSet;
        });
    }
    ASSERT_TRUE(caught) << "the master never waited for a new set";
    OnlineMatchDriver& driver = *made;
    EXPECT_TRUE(update.state.awaitingUpdateSet);
    const int guest = 1 - master;
    auto& network = *driver.ClientAt(guest).match;
    network.RequestForMatchUpdate();
    // The update packed before the new set came back reaches the client as the master's answer.
    DealerOf(driver.ClientAt(guest))->ListenToMatchUpdateResponse({update, roomPlayer(guest, master), true});
    ASSERT_EQ(network.Phase(), ZQ::Multiplayer::ZQGameNetworkController::UpdatePhase::Rebuilding);
    const int setBefore = DealerOf(driver.ClientAt(guest))->GameMatch().CurrentSetIndex();
    ASSERT_TRUE(Run(driver, [&] {
        DealerMultiplayer* d = DealerOf(driver.ClientAt(guest));
        return network.Phase() == ZQ::Multiplayer::ZQGameNetworkController::UpdatePhase::Live && d->DealId() > update.state.dealId;
    })) << "the returning client never took the next set and its deal";
    EXPECT_EQ(DealerOf(driver.ClientAt(guest))->GameMatch().CurrentSetIndex(), setBefore + 1);
    ASSERT_TRUE(Run(driver));
    EXPECT_TRUE(driver.Stats().completed);
    EXPECT_FALSE(driver.Stats().stuck);
    EXPECT_EQ(driver.Stats().desyncs, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(OnlineMatchFixture, AMasterThatDropsMidTurnHandsOverAndTheMatchGoesOn) {
    OnlineMatchDriver driver(Config(ZQ::GameMode::Mineiro, 4));
    int master = -1;
    ASSERT_TRUE(Run(driver, [&] {
        master = MasterIndex(driver);
        if (master < 0) return false;
        DealerMultiplayer* d = DealerOf(driver.ClientAt(master));
        return d && d->GameState() == GameLogicState::WaitingPlayerMove && d->PlayersMovements() == 1;
    }));
    const int dealBefore = DealerOf(driver.ClientAt(master))->DealId();
    // Gone long enough for another client to take over, void the turn and deal it again.
    driver.Drop(master, 30.0f);
    ASSERT_TRUE(Run(driver, [&] {
        const int now = MasterIndex(driver);
        return now >= 0 && now != master && DealerOf(driver.ClientAt(now))->DealId() > dealBefore;
    })) << "nobody took the master's place";
    ASSERT_TRUE(Run(driver));
    EXPECT_TRUE(driver.Stats().completed);
    EXPECT_EQ(driver.Stats().desyncs, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The room's bot level (none: the normal bots) decides which bot takes the leaver's seat.
struct LeaveCase {
    std::optional<ZQ::BotLevel> roomLevel;
    bool expertSeated;
};

class LeaverIsReplaced : public OnlineMatchFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaverIsReplaced, APlayerWhoLeavesIsReplacedByABotOnEveryClient) {
    auto config = Config(ZQ::GameMode::Paulista, 6);
    config.botLevel = GetParam().roomLevel;
    OnlineMatchDriver driver(config);
    // In the middle of the first deal, so the match is surely still being played (a deal whose
    // stake is raised to the top can end a set of one at once).
    ASSERT_TRUE(Run(driver, [&] {
        const int m = MasterIndex(driver);
        DealerMultiplayer* d = m < 0 ? nullptr : DealerOf(driver.ClientAt(m));
        return d && d->GameState() == GameLogicState::WaitingPlayerMove && d->PlayersMovements() == 2;
    }));
    const int leaver = (MasterIndex(driver) + 2) % 6;
    const int seat = driver.ClientAt(leaver).table->Game().LocalPlayerSeatId();
    driver.Leave(leaver);
    ASSERT_TRUE(Run(driver, [&] {
        for (int i = 0; i < 6; ++i)
            if (i != leaver && !driver.ClientAt(i).table->Game().IsBotSeat(seat)) return false;
        return true;
    })) << "the seat was not given to a bot everywhere";
    for (int i = 0; i < 6; ++i) {
        if (i == leaver) continue;
        auto& game = driver.ClientAt(i).table->Game();
        const bool expert = dynamic_cast<ZQ::ExpertBot<ZQ::Multiplayer::AiOnlineController>*>(game.ControllerOf(seat)) != nullptr;
        EXPECT_EQ(expert, GetParam().expertSeated) << "client " << i;
        EXPECT_NE(dynamic_cast<ZQ::Multiplayer::AiOnlineController*>(game.ControllerOf(seat)), nullptr) << "client " << i;
    }
    ASSERT_TRUE(Run(driver));
    EXPECT_TRUE(driver.Stats().completed);
    EXPECT_EQ(driver.Stats().desyncs, 0);
    EXPECT_GE(driver.Stats().takeovers, 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(RoomLevels, LeaverIsReplaced,
                         ::testing::Values(LeaveCase{std::nullopt, false}, LeaveCase{ZQ::BotLevel::Normal, false},
                                           LeaveCase{ZQ::BotLevel::Expert, true}),
                         [](const ::testing::TestParamInfo<LeaveCase>& p) {
                             return p.param.roomLevel ? std::string(ZQ::ToString(*p.param.roomLevel)) : std::string("NoLevel");
                         });

TEST_F(OnlineMatchFixture, AnAwayPlayersMoveIsDecidedByTheMasterWhenItsTimeRunsOut) {
    auto config = Config(ZQ::GameMode::Paulista, 2);
    config.decisionSeconds = 4;
    OnlineMatchDriver driver(config);
    int away = -1;
    ASSERT_TRUE(Run(driver, [&] {
        const int m = MasterIndex(driver);
        if (m < 0) return false;
        const int other = 1 - m;
        DealerMultiplayer* d = DealerOf(driver.ClientAt(other));
        if (!d || d->GameState() != GameLogicState::WaitingPlayerMove) return false;
        if (d->CurrentPlayerTurn() != driver.ClientAt(other).table->Game().LocalPlayerSeatId()) return false;
        away = other;
        return true;
    }));
    DealerMultiplayer* master = DealerOf(driver.ClientAt(1 - away));
    const auto before = master->Progress();
    driver.Pause(away, true);
    // The away seat does not play; its time runs out and the master plays for it.
    ASSERT_TRUE(Run(driver, [&] { return master->Progress() > before; }, 20)) << "nobody decided for the away seat";
    EXPECT_FALSE(driver.ClientAt(1 - away).table->Game().OnlineSeat(driver.ClientAt(away).table->Game().LocalPlayerSeatId())->IsOnline());
    driver.Pause(away, false);
    ASSERT_TRUE(Run(driver));
    EXPECT_TRUE(driver.Stats().completed);
    EXPECT_EQ(driver.Stats().desyncs, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace OnlineMatchTest

namespace OnlineMatchTest {
namespace {

// A player whose game closes in the middle of a match: a bot takes the seat; the game starts
// again, presents the identity it had, joins the room again (as the lobby's "Match in progress"
// row does) and gets its seat back from the bot, and the match ends in agreement.
TEST_F(OnlineMatchFixture, APlayerWhoseGameClosedComesBackThroughTheRoomAndTakesTheSeatBack) {
    OnlineMatchDriver driver(Config(ZQ::GameMode::Paulista, 4));
    ASSERT_TRUE(Run(driver, [&] {
        const int m = MasterIndex(driver);
        DealerMultiplayer* d = m < 0 ? nullptr : DealerOf(driver.ClientAt(m));
        return d && d->GameState() == GameLogicState::WaitingPlayerMove && d->PlayersMovements() == 1;
    }));
    const int master = MasterIndex(driver);
    const int back = (master + 1) % 4;
    const std::string user = driver.ClientAt(back).network->Client().UserId();
    const int seat = driver.ClientAt(back).table->Game().LocalPlayerSeatId();
    driver.Restart(back);
    ASSERT_TRUE(Run(driver, [&] { return driver.ClientAt(master).table->Game().IsBotSeat(seat); })) << "no bot held the seat";
    ASSERT_TRUE(Run(driver, [&] {
        auto& c = driver.ClientAt(back);
        return c.table && !c.recovering && !driver.ClientAt(master).table->Game().IsBotSeat(seat);
    })) << "the player did not get the seat back";
    auto& returned = driver.ClientAt(back);
    EXPECT_EQ(returned.network->Client().UserId(), user) << "the same player to the server";
    EXPECT_EQ(returned.table->Game().LocalPlayerSeatId(), seat);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(driver.ClientAt(i).table->Game().IsBotSeat(seat)) << "client " << i;
    ASSERT_TRUE(Run(driver)) << "the match did not end";
    EXPECT_TRUE(driver.Stats().completed);
    EXPECT_EQ(driver.Stats().desyncs, 0);
    EXPECT_EQ(driver.Stats().restarts, 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(returned.table->Table().EndScreenShown());
}

// A dropped player's client looks at the game server itself, not at some address of the internet:
// on a network with the server and no internet it comes back; with the server down it keeps trying.
TEST_F(OnlineMatchFixture, TheInternetTestReadsTheGameServersHealth) {
    struct Case {
        int port;
        const char* heard;
    };
    const Case cases[] = {{server.Port(), "Internet connection is available!"}, {1, "Internet connection failed"}};
    auto& settings = Norvane::Multiplayer::NetworkSettings::Current();
    const auto saved = settings;
    for (const auto& c : cases) {
        settings.serverHost = "127.0.0.1";
        settings.serverPort = c.port;
        ZQ::App::AppSettings::Reload();
        Norvane::Multiplayer::NetworkController network;
        ZQ::Multiplayer::ZQGameNetworkController match(network);
        EXPECT_EQ(match.internetCheckUrl, "http://127.0.0.1:" + std::to_string(c.port) + "/health");
        std::vector<std::string> lines;
        const auto listener = ZQ::Core::Log::AddListener([&](ZQ::Core::LogLevel, const std::string& text) { lines.push_back(text); });
        match.Initialize(2, {{"a"}, {"b"}});
        match.OnServerDisconnected(Norvane::Multiplayer::DisconnectCause::Exception);
        auto heard = [&] { return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(c.heard) != std::string::npos; }); };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!heard() && std::chrono::steady_clock::now() < until) {
            ZQ::Core::Scheduler::Main().Tick(0.02f, 0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ZQ::Core::Log::RemoveListener(listener);
        EXPECT_TRUE(heard()) << c.heard;
        match.Dispose();
    }
    settings = saved;
    ZQ::App::AppSettings::Reload();
}

}  // namespace
}  // namespace OnlineMatchTest
