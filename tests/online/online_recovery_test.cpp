// Online matches that lose players on the way: a client that drops in each step of the dealer comes
// back and agrees with the room; the master drops and another client takes over; a player who
// leaves is replaced by a bot on every client; an away player's decision is taken by the master
// when its time runs out.
#include "ai/expert/expert_controller.h"
#include "online/match/ai_online_controller.h"
#include "online/match/dealer_multiplayer.h"
#include "online/match/player_online.h"
#include "online/messages/zq_event_envelope.h"
#include "online/messages/zq_events_code.h"
#include "online/messages/zq_events_keys.h"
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
    ExpectEndedInAgreement(driver);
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
    ExpectEndedInAgreement(driver);
}

// Two seats: a player back from a drop is rebuilt with a bot on its seat until the master gives it
// back, but the master leaves for good during the rebuild, and the player drops again before its
// seat comes back, for longer than it keeps asking for it. Back in a room of its own, it is the
// master: it takes its seat back and plays on against the leaver's bot, instead of waiting for
// ever for a seat no player holds.
TEST_F(OnlineMatchFixture, APlayerAloneInTheRoomTakesItsSeatBackFromTheBotAndPlaysOn) {
    auto config = Config(ZQ::GameMode::Paulista, 2, 3);
    config.stuckSeconds = 1e9f;  // nobody is in the room for a long while below, and nothing moves then
    OnlineMatchDriver driver(config);
    ASSERT_TRUE(Run(driver, [&] { return driver.Stats().turns >= 1; }));
    const int master = MasterIndex(driver), guest = 1 - master;
    driver.Drop(guest, 3.0f);
    using UpdatePhase = ZQ::Multiplayer::ZQGameNetworkController::UpdatePhase;
    auto& network = *driver.ClientAt(guest).match;
    ASSERT_TRUE(Run(driver, [&] { return network.Phase() == UpdatePhase::Rebuilding; })) << "the guest was never rebuilt";
    driver.Leave(master);
    ASSERT_TRUE(Run(driver, [&] { return network.Phase() == UpdatePhase::Live; }));
    // Gone longer than it keeps asking for its seat, which it does for a while of real time.
    using Network = ZQ::Multiplayer::ZQGameNetworkController;
    driver.Drop(guest, (Network::UPDATE_ATTEMPTS * Network::UPDATE_RETRY_SECONDS + 5) * TIME_SCALE);
    ASSERT_TRUE(Run(driver, nullptr, 180)) << driver.Describe();
    EXPECT_TRUE(driver.Stats().completed);
    EXPECT_FALSE(driver.Stats().stuck);
    auto& game = driver.ClientAt(guest).table->Game();
    EXPECT_FALSE(game.IsBotSeat(game.LocalPlayerSeatId())) << "the player plays its own seat again";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A player back from a drop lags: it hears the turns it missed (dealt and played to the end while
// it lagged) only after the master has finished them and dropped in turn, which makes the lagging
// player the master while it is still replaying them. Those turns are over for the room: it must
// take their deals and finish them as the others did, not deal them again.
TEST_F(OnlineMatchFixture, ALaggingPlayerThatBecomesMasterFinishesTheTurnsTheRoomFinished) {
    OnlineMatchDriver driver(Config(ZQ::GameMode::Paulista, 2, 3));
    ASSERT_TRUE(Run(driver, [&] { return driver.Stats().turns >= 1; }));
    const int master = MasterIndex(driver), guest = 1 - master;
    driver.Drop(guest, 3.0f);
    using UpdatePhase = ZQ::Multiplayer::ZQGameNetworkController::UpdatePhase;
    auto& network = *driver.ClientAt(guest).match;
    ASSERT_TRUE(Run(driver, [&] { return network.Phase() == UpdatePhase::Rebuilding; })) << "the guest was never rebuilt";
    driver.Stall(guest, true);
    // The turns the master finishes meanwhile, as it recorded them, up to one it dealt and played
    // with a card after the guest stopped hearing.
    std::map<std::pair<int, int>, std::string> finished;
    bool dealt = false, card = false, done = false;
    DealerMultiplayer* ahead = DealerOf(driver.ClientAt(master));
    ahead->onDealt.Add([&] { dealt = true, card = false; });
    ahead->onActionApplied.Add([&](const DealerMultiplayer::AppliedAction& a) {
        if (a.kind == DealerMultiplayer::AppliedAction::Kind::Card) card = true;
    });
    driver.onTurnEnd = [&](OnlineMatchDriver::Client& c, int set, int turn) {
        if (c.index != master || done) return;
        finished[{set, turn}] = c.turns[{set, turn}];
        done = dealt && card;
    };
    ASSERT_TRUE(Run(driver, [&] { return done; })) << "the master did not play a turn on alone";
    driver.Drop(master, 5.0f);
    driver.Stall(guest, false);
    ASSERT_TRUE(Run(driver)) << driver.Describe();
    EXPECT_TRUE(driver.Stats().completed);
    EXPECT_FALSE(driver.Stats().stuck);
    EXPECT_EQ(driver.Stats().desyncs, 0);
    const auto& kept = driver.ClientAt(guest).turns;
    for (const auto& [turn, record] : finished) {
        auto it = kept.find(turn);
        ASSERT_NE(it, kept.end()) << "set " << turn.first << " turn " << turn.second << " is missing";
        EXPECT_EQ(it->second, record) << "set " << turn.first << " turn " << turn.second << " was played again";
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Both players drop in turn; the second played on as master before it went. The first comes back
// to an empty room and waits as master; when the second comes back with more of the match, the
// role is handed to it. However fast the game's clock runs, the hand-over is waited for as long as
// the network takes: the first must not go on from its older match meanwhile and rebuild the
// other from it.
TEST_F(OnlineMatchFixture, AReturningMasterHandsTheMatchToThePlayerWhoSawMoreWhateverTheClocksSpeed) {
    auto config = Config(ZQ::GameMode::Paulista, 2, 3);
    config.stuckSeconds = 1e9f;  // the clock is sped up past any bound for a moment below
    OnlineMatchDriver driver(config);
    ASSERT_TRUE(Run(driver, [&] { return driver.Stats().turns >= 1; }));
    const int first = MasterIndex(driver), second = 1 - first;
    const auto turns = driver.Stats().turns;
    // Away for long, but back within the time its place is kept, and before the second.
    driver.Drop(first, 100.0f);
    ASSERT_TRUE(Run(driver, [&] { return MasterIndex(driver) == second && driver.Stats().turns > turns; })) << "the second never played on";
    const auto played = driver.ClientAt(second).turns;
    driver.Drop(second, 110.0f);
    using UpdatePhase = ZQ::Multiplayer::ZQGameNetworkController::UpdatePhase;
    auto& back = *driver.ClientAt(first).match;
    ASSERT_TRUE(Run(driver, [&] { return back.Phase() == UpdatePhase::AwaitingUpdate && back.LocalPlayerIsMasterClient(); }))
        << "the first never came back as master";
    // From the moment the second asks the first for the match, a frame is far longer in game time
    // than any of the match's waits.
    auto& scheduler = ZQ::Core::Scheduler::Main();
    driver.onEventReceived = [&](OnlineMatchDriver::Client& c, const Norvane::Multiplayer::EventData& e) {
        if (c.index == first && e.Code == ZQ::Multiplayer::Messages::ZQEventsCode::EvtDealerPlayerJoiningAskForMatchUpdate)
            scheduler.SetTimeScale(100000.0f);
    };
    ASSERT_TRUE(Run(driver, [&] { return MasterIndex(driver) == second || back.Phase() == UpdatePhase::Live; }));
    driver.onEventReceived = nullptr;
    scheduler.SetTimeScale(TIME_SCALE);
    ASSERT_TRUE(Run(driver)) << driver.Describe();
    EXPECT_TRUE(driver.Stats().completed);
    EXPECT_EQ(driver.Stats().desyncs, 0);
    // Had the second been rebuilt from the first's older match, it would have played those turns again.
    for (const auto& [turn, record] : played) EXPECT_EQ(driver.ClientAt(second).turns[turn], record) << "set " << turn.first << " turn " << turn.second << " was lost";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The master's timer for a player's move runs out just as the player asks truco instead of
// playing: the timeout reaches everyone after the ask. It was for the move before the challenge,
// and must neither act nor hold up the answers to the challenge behind it: every client applies
// the answer well before an event that waits in vain would be given up.
TEST_F(OnlineMatchFixture, AMoveTimeoutThatCrossesATrucoAskHoldsNothingUp) {
    auto& clock = ZQ::Core::Scheduler::Main();
    double askedAt = 0;
    std::map<int, double> answeredAt;  // by client: when it applied the first answer to the ask
    OnlineMatchDriver driver(Config(ZQ::GameMode::Paulista, 2, 3));
    int crossed = 0;
    driver.onEventReceived = [&](OnlineMatchDriver::Client& c, const Norvane::Multiplayer::EventData& e) {
        DealerMultiplayer* d = DealerOf(c);
        if (crossed || !d || c.match.get() == nullptr || !c.match->LocalPlayerIsMasterClient()) return;
        if (e.Code != ZQ::Multiplayer::Messages::ZQEventsCode::EvtDealerPlayerAskTruco) return;
        // The ask has not reached the master's match yet: its timer for that move is still running.
        auto* seat = c.table->Game().OnlineSeat(d->CurrentPlayerTurn());
        if (!seat || seat->SeatId() == c.table->Game().LocalPlayerSeatId()) return;
        d->SendMessagePlayerMoveTimeout(*seat);
        crossed = d->DealId();
        askedAt = clock.Time();
        for (int i : {0, 1}) {
            DealerMultiplayer* dealer = DealerOf(driver.ClientAt(i));
            if (!dealer) continue;
            dealer->onActionApplied.Add([&, i, dealer, deal = crossed](const DealerMultiplayer::AppliedAction& a) {
                if (a.kind == DealerMultiplayer::AppliedAction::Kind::Answer && dealer->DealId() == deal)
                    answeredAt.try_emplace(i, clock.Time());
            });
        }
    };
    ASSERT_TRUE(Run(driver, [&] { return crossed > 0; })) << "the guest never asked truco";
    driver.onEventReceived = nullptr;
    ASSERT_TRUE(Run(driver, [&] { return answeredAt.size() == 2; })) << "the ask was never answered on every client";
    for (const auto& [client, at] : answeredAt)
        EXPECT_LT(at - askedAt, ZQ::Multiplayer::ZQGameNetworkController::CATCH_UP_LIMIT_SECONDS) << "client " << client << " was held up";
    ASSERT_TRUE(Run(driver)) << driver.Describe();
    ExpectEndedInAgreement(driver);
}

// A player back from a pause is sent the match between two turns; the master deals the next turn
// and drops, and the player hears all of it at once: the match, the deal, and that it is the
// master now, which it learns while it is being rebuilt. That deal is the room's: once rebuilt,
// the player takes it (and voids it, not knowing the other hand) instead of dealing the turn again
// over it.
TEST_F(OnlineMatchFixture, APlayerWhoBecomesMasterWhileRebuiltTakesTheDealTheRoomSawBeforeDealingAny) {
    std::vector<std::string> deals;  // the guest's own account of the deals it took and made
    OnlineMatchDriver driver(Config(ZQ::GameMode::Paulista, 2, 3));
    // The server relays on loopback well within this.
    auto relayed = [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        Run(driver, [&] { return std::chrono::steady_clock::now() > until; });
    };
    ASSERT_TRUE(Run(driver, [&] { return driver.Stats().turns >= 1; }));
    const int master = MasterIndex(driver), guest = 1 - master;
    driver.Pause(guest, true);
    // As the master's turn ends it stops hearing the room, so the guest's request for the match
    // reaches it between two turns.
    int ended = -1;
    DealerMultiplayer* ahead = DealerOf(driver.ClientAt(master));
    ahead->journal = [&, diagnose = ahead->journal](const std::string& line) {
        if (ended < 0 && line.rfind("The turn of deal ", 0) == 0) {
            ended = ahead->DealId();
            driver.Stall(master, true);
        }
        if (diagnose) diagnose(line);
    };
    ASSERT_TRUE(Run(driver, [&] { return ended >= 0; })) << "no turn ended";
    using UpdatePhase = ZQ::Multiplayer::ZQGameNetworkController::UpdatePhase;
    auto& network = *driver.ClientAt(guest).match;
    driver.Pause(guest, false);
    ASSERT_TRUE(Run(driver, [&] { return network.Phase() == UpdatePhase::AwaitingUpdate; })) << "the guest never asked for the match";
    relayed();
    // The guest hears nothing more until the master has answered, dealt and dropped.
    driver.Stall(guest, true);
    driver.Stall(master, false);
    ASSERT_TRUE(Run(driver, [&] { return ahead->DealId() > ended; })) << "the master never dealt again";
    relayed();
    driver.Drop(master, 5.0f);
    relayed();
    DealerMultiplayer* back = DealerOf(driver.ClientAt(guest));
    back->journal = [&, diagnose = back->journal](const std::string& line) {
        if (line.rfind("Dealt deal ", 0) == 0 || line.rfind("Took deal ", 0) == 0) deals.push_back(line.substr(0, line.find(" started")));
        if (diagnose) diagnose(line);
    };
    driver.Stall(guest, false);
    const std::string next = std::to_string(ended + 1);
    ASSERT_TRUE(Run(driver, [&] { return !deals.empty() && back->DealId() > ended + 1; })) << "the guest never went past the next deal";
    EXPECT_EQ(deals.front(), "Took deal " + next) << ::testing::PrintToString(deals);
    EXPECT_EQ(std::count(deals.begin(), deals.end(), "Dealt deal " + next), 0) << "the guest dealt the turn again over the room's deal";
    ASSERT_TRUE(Run(driver)) << driver.Describe();
    ExpectEndedInAgreement(driver);
}

// A turn the master alone saw (the other player was away) leaves with it when it leaves for good:
// in a room a player deals nobody else can know it. The player who comes back goes on from its own
// match, and that is no desync and no fork of the match.
TEST_F(OnlineMatchFixture, ATurnOnlyALeaverSawIsNotHeldAgainstThePlayerWhoStayed) {
    OnlineMatchDriver driver(Config(ZQ::GameMode::Paulista, 2, 3));
    ASSERT_TRUE(Run(driver, [&] { return driver.Stats().turns >= 1; }));
    const int master = MasterIndex(driver), guest = 1 - master;
    driver.Drop(guest, 40.0f);
    const auto turns = driver.Stats().turns;
    ASSERT_TRUE(Run(driver, [&] { return driver.Stats().turns > turns; })) << "the master did not play a turn alone";
    driver.Leave(master);
    ASSERT_TRUE(Run(driver)) << driver.Describe();
    ExpectEndedInAgreement(driver);
}

// A void is the new master's word about a turn it could not go on with; one that reaches a client
// whose table already holds the cards that end the turn (its last move still being shown) finds the
// turn over once it has been shown, and undoes nothing.
TEST_F(OnlineMatchFixture, AVoidOfATurnWhoseLastCardsAreOnTheTableUndoesNothing) {
    OnlineMatchDriver driver(Config(ZQ::GameMode::Paulista, 2, 3));
    int guest = -1;
    ASSERT_TRUE(Run(driver, [&] {
        const int m = MasterIndex(driver);
        if (m < 0) return false;
        guest = 1 - m;
        DealerMultiplayer* d = DealerOf(driver.ClientAt(guest));
        return d && d->TurnInProgress() && d->TurnDecidedOnTable();
    })) << "no turn ended on its cards";
    auto& client = driver.ClientAt(guest);
    const int deal = DealerOf(client)->DealId();
    const auto turnsBefore = client.turns.size();
    ZQ::Multiplayer::Messages::ZQ_DealerStartTurnMessageRequest voided;
    voided.voidDeal = deal;
    const int masterActor = driver.Master()->network->Player().ActorNumber;
    client.match->OnEventReceived({ZQ::Multiplayer::Messages::ZQEventsCode::EvtDealerNewTurn,
                                   ZQ::Multiplayer::Messages::MakeEventContent(ZQ::Multiplayer::Messages::ZQEventsKeys::KeyDealerNewTurn, voided),
                                   masterActor});
    ASSERT_TRUE(Run(driver, [&] { return client.turns.size() > turnsBefore; })) << "the turn never ended";
    EXPECT_EQ(DealerOf(client)->DealId(), deal) << "nothing was dealt again";
    ASSERT_TRUE(Run(driver));
    ExpectEndedInAgreement(driver);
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
    ExpectEndedInAgreement(driver);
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
