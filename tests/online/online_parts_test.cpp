// The pieces of an online match on their own: card proofs, the deck commitment of a fair deal, an
// online seat's decision timer, the multiplayer settings record and the seating order.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/log.h"
#include "core/routines.h"
#include "online/match/game_controller_multiplayer.h"
#include "online/match/fair_deal.h"
#include "online/match/game_settings_multiplayer.h"
#include "online/match/hand_proofs.h"
#include "online/match/headless_online_table.h"
#include "online/match/online_match_launcher.h"
#include "online/match/zq_game_network_controller.h"
#include "online/match/online_table_ui.h"
#include "online/match/player_online.h"

namespace {

using ZQ::Card;
using ZQ::Multiplayer::HandProofs;

// Two seats: the first is dealt D4 S5 H6, the second C7 DQ SJ, and the card turned up is HK.
std::vector<Card> DealtDeck() {
    // Each seat takes three cards in a row, so with two seats the card turned up is at index 2 * 3
    // = 6. CA and D2 after it stay undealt, which lets a test swap a dealt card with one out of
    // play.
    std::vector<Card> deck;
    for (const char* name : {"D4", "S5", "H6", "C7", "DQ", "SJ", "HK", "CA", "D2"}) deck.push_back(Card::FromName(name));
    return deck;
}

TEST(FairDeals, TheRevealedDeckOpensTheCommitmentAndHoldsEveryCardSeen) {
    // The two objects share nothing: seat0 gets the commitment first, then the draw order and the
    // salt at the end, and Check compares them with the cards it was told of through Saw and
    // SawVira.
    ZQ::Multiplayer::FairDeal dealer, seat0;
    dealer.Dealt(3, DealtDeck());
    EXPECT_EQ(dealer.Commitment(), ZQ::Multiplayer::FairDeal::Commit(DealtDeck(), dealer.Salt()));
    EXPECT_EQ(dealer.Commitment().size(), 64u);
    seat0.Expect(3, dealer.Commitment());
    // What seat 0's player saw: its own hand, the card turned up, and seat 1's queen played.
    for (const char* name : {"D4", "S5", "H6"}) seat0.Saw(0, Card::FromName(name));
    seat0.Saw(1, Card::FromName("DQ"));
    seat0.SawVira(Card::FromName("HK"));
    std::string why;
    EXPECT_TRUE(seat0.Check(3, dealer.DrawOrder(), dealer.Salt(), 2, why)) << why;

    auto swapped = DealtDeck();
    // Index 4 is seat 1's second card and 7 is undealt, so seat 1 now holds C7 CA SJ and DQ lies
    // past the card turned up.
    std::swap(swapped[4], swapped[7]);  // the queen was never the second seat's
    // Every case changes one argument of the check that passed above, so a refusal points at that
    // argument.
    struct Case {
        const char* name;
        int dealId;
        std::vector<Card> deck;
        std::string salt;
    } cases[] = {
        {"another deal", 4, DealtDeck(), dealer.Salt()},
        {"another salt", 3, DealtDeck(), dealer.Salt() + "0"},
        {"a deck changed after the commitment", 3, swapped, dealer.Salt()},
        {"a short deck", 3, {Card::FromName("D4")}, dealer.Salt()},
    };
    for (const auto& c : cases) EXPECT_FALSE(seat0.Check(c.dealId, c.deck, c.salt, 2, why)) << c.name;

    // A deck that opens its commitment but deals a seen card elsewhere: a dealer that committed to
    // one deck and dealt from another.
    ZQ::Multiplayer::FairDeal liar, seat1;
    // The commitment is made over the swapped deck itself, so it opens; the refusal has to come
    // from the queen that seat 1 saw, and the reason names that card.
    liar.Dealt(5, swapped);
    seat1.Expect(5, liar.Commitment());
    seat1.Saw(1, Card::FromName("DQ"));
    EXPECT_FALSE(seat1.Check(5, liar.DrawOrder(), liar.Salt(), 2, why));
    EXPECT_NE(why.find("DQ"), std::string::npos) << why;
    // The card turned up must be the one after the last seat's.
    ZQ::Multiplayer::FairDeal viraSeen;
    // No hand is recorded here, so the card turned up is tested alone: index 6 of the swapped deck
    // is HK, while CA sits at index 4.
    viraSeen.Expect(5, liar.Commitment());
    viraSeen.SawVira(Card::FromName("CA"));
    EXPECT_FALSE(viraSeen.Check(5, liar.DrawOrder(), liar.Salt(), 2, why));
}

TEST(FairDeals, TheServersShuffleKeepsEveryCardOnceAndChangesTheOrder) {
    std::vector<Card> deck;
    for (const char* name : {"D4", "S5", "H6", "C7", "DQ", "SJ", "HK", "CA", "D2", "S3", "H7", "CQ"}) deck.push_back(Card::FromName(name));
    int moved = 0;
    for (int run = 0; run < 20; ++run) {
        auto shuffled = ZQ::Multiplayer::FairDeal::SecureShuffle(deck);
        ASSERT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), deck.begin(), deck.end()));
        // A shuffle may by chance give back the order it was given, so one unchanged run in 20 is
        // let through.
        moved += shuffled != deck ? 1 : 0;
    }
    EXPECT_GE(moved, 19);
}

// The dealer holds the secrets of both hands, while seat1 is loaded from a view, as a receiving
// client would be. A play is tested by taking its proof from dealer and checking it against seat1.
class CardProofs : public ::testing::Test {
protected:
    void SetUp() override {
        dealer.Deal({{0, {Card("A", u'S'), Card("7", u'H'), Card("3", u'C')}}, {1, {Card("K", u'D'), Card("2", u'S'), Card("Q", u'H')}}});
        // Seat 1's client is told everything about seat 1 and only the commitments of seat 0.
        seat1.Load(dealer.ViewFor([](int s) { return s == 1; }));
    }
    HandProofs dealer, seat1;
};

TEST_F(CardProofs, ReceiversSeeOnlyTheCardsTheyMayAndCanCheckEveryPlay) {
    // The predicate chooses the seats whose cards and nonces go into the view. Commitments go in
    // for the other seat too, since its later plays are checked against them.
    const auto view = dealer.ViewFor([](int s) { return s == 1; });
    ASSERT_EQ(view.size(), 2u);
    EXPECT_TRUE(view[0].cards.empty());
    EXPECT_TRUE(view[0].nonces.empty());
    EXPECT_EQ(view[0].commitments.size(), 3u);
    EXPECT_EQ(view[1].cards.size(), 3u);
    EXPECT_EQ(seat1.FindByCard(1, Card("2", u'S'))->card, Card("2", u'S'));
    EXPECT_EQ(seat1.FindByCard(0, Card("A", u'S')), nullptr);

    // Seat 0 plays its ace face up: it reveals the secret, and seat 1's client can check it.
    const HandProofs::Entry* ace = dealer.FindByCard(0, Card("A", u'S'));
    std::string why;
    EXPECT_TRUE(seat1.Check(0, ace->commitment, Card("A", u'S'), false, ace->nonce, why)) << why;
    // The same proof does not open another card, nor does another seat's proof.
    EXPECT_FALSE(seat1.Check(0, ace->commitment, Card("K", u'S'), false, ace->nonce, why));
    // This commitment, card and nonce belong together, but to seat 1, so they prove nothing for a
    // play by seat 0.
    const HandProofs::Entry* king = dealer.FindByCard(1, Card("K", u'D'));
    EXPECT_FALSE(seat1.Check(0, king->commitment, Card("K", u'D'), false, king->nonce, why));
    // Used once, never again.
    seat1.Consume(0, ace->commitment);
    EXPECT_FALSE(seat1.Check(0, ace->commitment, Card("A", u'S'), false, ace->nonce, why));
    EXPECT_EQ(seat1.Unused(0), 2);
}

TEST_F(CardProofs, AFaceDownCardNamesOnlyItsCommitment) {
    const HandProofs::Entry* seven = dealer.FindByCard(0, Card("7", u'H'));
    std::string why;
    // Nothing is revealed, so the card is Card::Hidden() and the nonce is empty; the commitment
    // must still be one of that seat's.
    EXPECT_TRUE(seat1.Check(0, seven->commitment, Card::Hidden(), true, "", why)) << why;
    EXPECT_FALSE(seat1.Check(0, "not-a-commitment", Card::Hidden(), true, "", why));
}

TEST_F(CardProofs, CardsSentWithSecretsThatDoNotOpenTheirCommitmentsAreNotBelieved) {
    auto view = dealer.ViewFor([](int) { return true; });
    // The commitment and the nonce stay those of the ace, so the made-up card cannot open them.
    // Load drops this card with a warning and still keeps the seven of the same hand.
    view[0].cards[0] = Card("K", u'C');  // a made-up card in place of the ace
    ZQ::Core::LogCapture log;
    HandProofs reader;
    reader.Load(view);
    EXPECT_EQ(reader.FindByCard(0, Card("K", u'C')), nullptr);
    EXPECT_NE(reader.FindByCard(0, Card("7", u'H')), nullptr);
    EXPECT_TRUE(log.Contains(ZQ::Core::LogLevel::Warning, "does not match its proof"));
    EXPECT_NE(HandProofs::NewNonce(), HandProofs::NewNonce());
}

// Tests a seat's clock without waiting: Advance moves the main scheduler's time on by hand. The
// seat is number 1, of team B, with 10 seconds to decide, and its timer appears in online.Timers()
// under key 1.
class SeatTimer : public ::testing::Test {
protected:
    void SetUp() override {
        // The main scheduler is shared by the whole process, so it is reset before and after each
        // test to keep one test's timers out of the next.
        ZQ::Core::Scheduler::Main().Reset();
        seat.OnInitialize("user-1", 1, ZQ::TeamsName::B, &panel, &online, 10);
        seat.CallbackTimeoutMove.Add([this](ZQ::Multiplayer::PlayerOnline&) { ++moveTimeouts; });
        seat.CallbackTimeoutTrucoChallenge.Add([this](ZQ::Multiplayer::PlayerOnline&) { ++trucoTimeouts; });
    }
    void TearDown() override { ZQ::Core::Scheduler::Main().Reset(); }
    ZQ::HeadlessPlayerUI panel;
    ZQ::Multiplayer::HeadlessOnlineTableUI online;
    // Declared after panel and online because it is handed pointers to both: members are destroyed
    // in reverse order, so the seat goes first.
    ZQ::Multiplayer::PlayerOnline seat;
    int moveTimeouts = 0, trucoTimeouts = 0;
};

TEST_F(SeatTimer, AMoveRunsOutOnceAfterItsTimeAndLocksTheSeat) {
    seat.StartMove();
    ASSERT_EQ(online.Timers().count(1), 1u);
    ZQ::Core::Scheduler::Main().Advance(9.5f);
    EXPECT_EQ(moveTimeouts, 0);
    EXPECT_TRUE(seat.CanUseCard());
    EXPECT_NEAR(seat.SavePlayerData().elapsedMoveTime, 9.5f, 0.05f);
    // 9.5 + 1.0 = 10.5 seconds passes the limit of 10. The further 30 seconds below show that a
    // timer that ran out does not fire again.
    ZQ::Core::Scheduler::Main().Advance(1.0f);
    EXPECT_EQ(moveTimeouts, 1);
    EXPECT_FALSE(seat.CanUseCard());
    EXPECT_TRUE(seat.TimerExpired());
    ZQ::Core::Scheduler::Main().Advance(30.0f);
    EXPECT_EQ(moveTimeouts, 1);
}

TEST_F(SeatTimer, ARestoredMoveGoesOnFromTheTimeUsedAndAResumedOneStartsAgain) {
    // Eight of the ten seconds count as used, so the 2.5 seconds below are enough to run the move
    // out.
    seat.StartMove(8.0f);
    EXPECT_FLOAT_EQ(online.Timers().at(1).elapsed, 8.0f);
    ZQ::Core::Scheduler::Main().Advance(2.5f);
    EXPECT_EQ(moveTimeouts, 1);
    // A truco pauses the move (the timer goes); the resumed move gets its whole time back.
    seat.StartMove();
    seat.PauseMove();
    EXPECT_EQ(online.Timers().count(1), 0u);
    ZQ::Core::Scheduler::Main().Advance(30.0f);
    EXPECT_EQ(moveTimeouts, 1);
    seat.ResumeMove();
    // Nine seconds after the resume is within the limit; 1.5 more makes 10.5 and brings the second
    // timeout.
    ZQ::Core::Scheduler::Main().Advance(9.0f);
    EXPECT_EQ(moveTimeouts, 1);
    ZQ::Core::Scheduler::Main().Advance(1.5f);
    EXPECT_EQ(moveTimeouts, 2);
}

TEST_F(SeatTimer, AChallengeFromTheSeatsOwnTeamIsIgnoredAndAnAnswerStopsTheTimer) {
    seat.ReceiveTrucoChallenge(ZQ::TeamsName::B, true);
    EXPECT_EQ(seat.CurrentAction(), ZQ::PlayerAction::Idle);
    EXPECT_EQ(online.Timers().count(1), 0u);
    seat.ReceiveTrucoChallenge(ZQ::TeamsName::A, true);
    EXPECT_EQ(seat.CurrentAction(), ZQ::PlayerAction::Thinking_TrucoChallenge);
    // Answering stops the pending timeout, so 20 seconds, twice the limit, pass without one. The
    // next challenge gets a timer of its own and runs out within 10.5.
    seat.ShowTrucoResponse(ZQ::TrucoResponse::Accept);
    ZQ::Core::Scheduler::Main().Advance(20.0f);
    EXPECT_EQ(trucoTimeouts, 0);
    seat.ReceiveTrucoChallenge(ZQ::TeamsName::A, true);
    ZQ::Core::Scheduler::Main().Advance(10.5f);
    EXPECT_EQ(trucoTimeouts, 1);
}

TEST_F(SeatTimer, ATimeOfZeroOrLessNeverRunsOut) {
    seat.SetDecisionSeconds(-1);
    seat.StartMove();
    ZQ::Core::Scheduler::Main().Advance(1000.0f);
    EXPECT_EQ(moveTimeouts, 0);
    EXPECT_TRUE(seat.CanUseCard());
}

TEST(MultiplayerSettings, TheRecordUnderAssetsGivesAPositiveDecisionTime) {
    const auto settings = ZQ::Multiplayer::GameSettingsMultiplayer::Load();
    EXPECT_TRUE(settings.FromGlobal());
    EXPECT_GT(settings.PlayerMoveDecisionTimer(), 0);
    ZQ::Multiplayer::GameSettingsMultiplayer::Unload();
    // With its second argument true, the record gives -1, which a seat takes as no limit, while
    // debug is enabled, and its own 20 seconds otherwise. The switch is global, so it is turned
    // off again for the tests that follow.
    ZQ::Core::Log::SetDebugEnabled(true);
    EXPECT_EQ(ZQ::Multiplayer::GameSettingsMultiplayer(20, true).PlayerMoveDecisionTimer(), -1);
    ZQ::Core::Log::SetDebugEnabled(false);
    EXPECT_EQ(ZQ::Multiplayer::GameSettingsMultiplayer(20, true).PlayerMoveDecisionTimer(), 20);
}

TEST(Seating, TheListStartsWithTheLocalPlayerAndWrapsRound) {
    using ZQ::Multiplayer::GameControllerMultiplayer;
    const std::vector<std::string> ids{"a1", "b1", "a2", "b2"};
    // The list is rotated, not sorted: from index 1 it runs b1, a2, b2 and wraps to a1. Neighbours
    // stay the same, so the two teams still alternate.
    EXPECT_EQ(GameControllerMultiplayer::OrderListByIndex(ids, 1), (std::vector<std::string>{"b1", "a2", "b2", "a1"}));
    EXPECT_EQ(GameControllerMultiplayer::OrderListByIndex(ids, 0), ids);
    EXPECT_EQ(GameControllerMultiplayer::OrderListByIndex(ids, 3), (std::vector<std::string>{"b2", "a1", "b1", "a2"}));
}

}  // namespace

namespace {

TEST(HandOff, TheRoomScreensStartCreatesInitialisesAndOpensTheTable) {
    using ZQ::Multiplayer::OnlineMatchLauncher;
    using ZQ::Multiplayer::ZQGameNetworkController;
    Norvane::Multiplayer::NetworkController network;
    ZQGameNetworkController* opened = nullptr;
    // The opener keeps a reference to the local `opened`, so it has to be cleared before the test
    // returns.
    OnlineMatchLauncher::SetTableOpener([&](ZQGameNetworkController& match) { opened = &match; });
    const ZQ::Multiplayer::Messages::RoomTeamListProp teams{{"a1", "a2"}, {"b1", "b2"}};
    ZQGameNetworkController& match = OnlineMatchLauncher::StartOnlineMatch(network, 4, teams);
    EXPECT_EQ(opened, &match);
    EXPECT_EQ(OnlineMatchLauncher::Current(), &match);
    EXPECT_TRUE(match.Initialized());
    EXPECT_EQ(match.roomCapacity, 4);
    EXPECT_EQ(match.RoomTeamListProp, teams);
    // The first synchronisation point, every table loaded, is waited for at once.
    EXPECT_TRUE(match.ReadyPending());
    EXPECT_EQ(match.CurrentReadyStep(), ZQGameNetworkController::LOAD_STEP);
    OnlineMatchLauncher::EndOnlineMatch();
    EXPECT_EQ(OnlineMatchLauncher::Current(), nullptr);
    OnlineMatchLauncher::SetTableOpener(nullptr);
}

}  // namespace

namespace {

// The online table names the match options as the offline and tutorial tables do, by their names.
TEST(OnlineAnalytics, TheGameSettingsEventNamesTheOptions) {
    using ZQ::GameSetup;
    struct Case {
        ZQ::DeckType deck;
        ZQ::IronHandType ironHand;
        int sets, seats;
        const char* name;
    };
    const Case cases[] = {
        {ZQ::DeckType::Dirty, ZQ::IronHandType::Visible, 1, 4, "Match:GameSettings:Mineiro:Online:Dirty_Visible_BestOfOne_Two_V_Two"},
        {ZQ::DeckType::Clean, ZQ::IronHandType::NotVisible, 5, 6, "Match:GameSettings:Mineiro:Online:Clean_NotVisible_BestOfFive_Three_V_Three"},
        {ZQ::DeckType::Dirty, ZQ::IronHandType::NotVisible, 3, 2, "Match:GameSettings:Mineiro:Online:Dirty_NotVisible_BestOfThree_One_V_One"},
    };
    // GameSetup's fields are static and shared with other tests; make_tuple copies their values,
    // and the tie at the end writes them back in the same order.
    const auto saved = std::make_tuple(GameSetup::GameMode, GameSetup::SelectedDeck, GameSetup::SelectedIronHandMode, GameSetup::TotalGameSets,
                                       GameSetup::TotalPlayers);
    Norvane::Multiplayer::NetworkController network;
    ZQ::Multiplayer::ZQGameNetworkController match(network);
    // The table is built before the options are set and serves every case, so LogEvent has to read
    // GameSetup when it is called.
    ZQ::Multiplayer::HeadlessOnlineTable table(match, ZQ::Multiplayer::GameSettingsMultiplayer(20, true));
    std::vector<std::string> sent;
    table.Logic().onAnalyticsEvent = [&](const std::string& name) { sent.push_back(name); };
    GameSetup::GameMode = ZQ::GameMode::Mineiro;
    for (const auto& c : cases) {
        GameSetup::SelectedDeck = c.deck;
        GameSetup::SelectedIronHandMode = c.ironHand;
        GameSetup::TotalGameSets = c.sets;
        GameSetup::TotalPlayers = c.seats;
        // Emptied so that the comparison below also proves that one call sends exactly one event.
        sent.clear();
        table.Logic().LogEvent();
        EXPECT_EQ(sent, std::vector<std::string>{c.name});
    }
    std::tie(GameSetup::GameMode, GameSetup::SelectedDeck, GameSetup::SelectedIronHandMode, GameSetup::TotalGameSets, GameSetup::TotalPlayers) = saved;
}

}  // namespace
