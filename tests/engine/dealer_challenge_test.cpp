// Truco with raises and team votes, the hand of eleven, the iron hand, folding, and the seats' refusal
// of moves that are not theirs. Seat 0 is the local player; every seat is driven by hand.
#include <gtest/gtest.h>

#include "core/log.h"
#include "core/random.h"
#include "engine/feedback.h"
#include "table_harness.h"

namespace ZQ::Testing {
namespace {

// Plays hands of truco seat by seat and checks the stake, the outcome, the offers, the awards and
// what the local player sees. Open seeds the cards, builds the table, hooks the recorders to the
// dealer's events and starts the first turn; Run then lets the dealer work until it waits for a
// seat. Seats with even numbers are team A and odd ones team B. PrimeScores has to fall between
// Open and the first Run when a test wants the score to matter at the start of the turn. The
// recorders only grow, and outcome keeps the latest result.
class Challenge : public ::testing::Test {
protected:
    void Open(int seats, IronHandType ironHand = IronHandType::Visible) {
        // A fixed seed makes the deal and the first mover the same on every run, so a failure can
        // be repeated.
        Core::Random::Seed(77);
        table = std::make_unique<TableHarness>(seats, TableHarness::LoadSettings(GameMode::Paulista, DeckType::Dirty, seats),
                                               TableHarness::Control::Manual, ironHand);
        Feedback::SetSoundSink([this](const std::string& s) { sounds.push_back(s); });
        // Keeps only whether a raise was offered with the challenge, one entry per ask or raise.
        dealer().TrucoAskedDispatcher.Add([this](TeamsName, bool canRaise) { offers.push_back(canRaise); });
        dealer().CallbackPlayersAcceptedTruco.Add([this] { outcome = "accepted"; });
        dealer().CallbackPlayersRefusedTruco.Add([this] { outcome = "refused"; });
        dealer().CallbackPlayersAcceptedHandOf11.Add([this] { outcome = "accepted11"; });
        dealer().CallbackPlayersRefusedHandOf11.Add([this] { outcome = "refused11"; });
        // Started last, so no event of the first turn is raised before its recorder is attached.
        table->Start(1);
    }
    // The sink is process-wide and captures this fixture, so it must be gone before the fixture
    // is.
    void TearDown() override { Feedback::SetSoundSink(nullptr); }

    // Gives the current set a finished earlier turn with these points, as if they had been won.
    void PrimeScores(int a, int b) {
        auto set = dealer().CurrentSet();
        auto past = std::make_shared<Turn>();
        past->_teamAPoints = a;
        past->_teamBPoints = b;
        // The made-up turn goes in front, so the turn in play keeps its place after it. The totals
        // are worked out from the turns, so they need the update that follows.
        set->_turns.insert(set->_turns.begin(), past);
        set->UpdateTeamsScore();
    }
    void Run() { table->RunUntilIdle(); }
    Dealer& dealer() { return table->GetDealerRef(); }
    // Looks the mover up on each call, so a reference kept from it still names the old seat after
    // a Run has passed the move on.
    Player& mover() { return *dealer().CurrentPlayer(); }
    Player& seat(int id) { return table->Seat(id); }
    // This is the accepted stake, not the one being asked for: while a challenge to 12 is open it
    // still reads 9.
    int stake() { return dealer().CurrentTurn()->TurnPoints(); }

    std::unique_ptr<TableHarness> table;
    std::vector<std::string> sounds;
    std::vector<bool> offers;
    std::string outcome;
};

TEST_F(Challenge, RaisesClimbTheLadderWithTheirCallsUntilNoStepIsLeft) {
    Open(2);
    Run();
    Player& asker = mover();
    Player& other = seat(1 - asker.SeatId());
    asker.AskTruco();
    for (int i = 0; i < 3; ++i) {
        // The seats alternate because a raise turns the question back on the other side: other
        // raises to 6, asker to 9, other to 12.
        Player& answering = (i % 2 == 0) ? other : asker;
        answering.TrucoChallengeResponse(TrucoResponse::Raise);
    }
    std::vector<std::string> calls;
    // The sink also receives other cues, such as the one for the local player's move, so only the
    // truco calls are compared.
    for (auto& s : sounds) {
        if (s.rfind("truco", 0) == 0) calls.push_back(s);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"truco", "truco_6", "truco_9", "truco_12"}));
    EXPECT_EQ(offers, (std::vector<bool>{true, true, true, false}));  // at the last step no raise is offered
    // A raise accepts the step it answers. With 12 asked for, the 9 before it is already agreed.
    EXPECT_EQ(stake(), 9);
    other.TrucoChallengeResponse(TrucoResponse::Accept);  // the raiser cannot answer its own call
    EXPECT_TRUE(outcome.empty());
    asker.TrucoChallengeResponse(TrucoResponse::Accept);
    EXPECT_EQ(outcome, "accepted");
    EXPECT_EQ(stake(), 12);
    // At 12 the ladder is used up, so neither side may ask, whoever called last.
    EXPECT_FALSE(dealer().CanAskTruco(asker));
    EXPECT_FALSE(dealer().CanAskTruco(other));
}

TEST_F(Challenge, ATeamNeverChallengesTwiceInARow) {
    Open(2);
    Run();
    Player& asker = mover();
    Player& other = seat(1 - asker.SeatId());
    asker.AskTruco();
    other.TrucoChallengeResponse(TrucoResponse::Accept);
    Run();
    EXPECT_EQ(stake(), 3);
    // The asker's team made the last call, so the right to raise has passed to the other team even
    // though the challenge was accepted.
    EXPECT_FALSE(dealer().CanAskTruco(asker));
    EXPECT_TRUE(dealer().CanAskTruco(other));
    // Counted before the refused ask, so the comparison shows that no new challenge was sent out.
    const auto asks = offers.size();
    asker.AskTruco();  // ignored without a word
    EXPECT_EQ(offers.size(), asks);
    EXPECT_EQ(dealer().GameState(), GameLogicState::WaitingPlayerMove);
}

TEST_F(Challenge, ResumingGivesTheMoverItsButtonsBackAndLeavesOthersIdle) {
    Open(4);
    Run();
    while (mover().SeatId() != 0) {
        mover().UseCard(0, false);
        // The dealer needs the Run to pass the move on; without it mover() would still name the
        // seat that has just played.
        Run();
    }
    seat(0).AskTruco();
    EXPECT_EQ(table->Buttons().Shown(), ShownButtons::None);  // paused
    seat(1).TrucoChallengeResponse(TrucoResponse::Accept);
    // Seats 1 and 3 are the team being asked, and play resumes only once both have answered.
    seat(3).TrucoChallengeResponse(TrucoResponse::Accept);
    Run();
    EXPECT_EQ(table->Buttons().Shown(), ShownButtons::Move);
    EXPECT_EQ(seat(0).CurrentAction(), PlayerAction::ChoosingCard);
    for (int id : {1, 2, 3}) EXPECT_EQ(seat(id).CurrentAction(), PlayerAction::Idle) << id;
    EXPECT_EQ(dealer().CurrentPlayer(), &seat(0));
}

TEST_F(Challenge, PartnersBothAnswerAndOneRaiseCancelsThePartnersAnswer) {
    Open(4);
    Run();
    Player& asker = mover();
    // One and three places on from the asker are the two seats of the other team. With seat 2
    // asking they are seats 3 and 1.
    const int first = (asker.SeatId() + 1) % 4;
    const int second = (asker.SeatId() + 3) % 4;
    asker.AskTruco();
    seat(first).TrucoChallengeResponse(TrucoResponse::Accept);
    EXPECT_EQ(dealer().GameState(), GameLogicState::WaitingTrucoAnswers);
    EXPECT_TRUE(outcome.empty());
    seat(second).TrucoChallengeResponse(TrucoResponse::Raise);
    // The raise settles the matter for the whole team, so the dealer stops listening to the
    // partner that had already accepted.
    EXPECT_FALSE(seat(first).CallbackTrucoResponse.HasSubscribers());
    EXPECT_EQ(dealer().ChallengingPlayer(), &seat(second));
    // The asker's team must answer now; a late answer from the cancelled seat reaches nothing.
    seat(first).TrucoChallengeResponse(TrucoResponse::Decline);
    EXPECT_TRUE(outcome.empty());
    // The raise accepted the 3 and asks for 6, so 3 is the stake until the asker's team answers.
    EXPECT_EQ(stake(), 3);
}

// One pair of answers from the local player's team and the outcome expected from it; human is seat
// 0 and partner is seat 2.
struct VoteCase {
    TrucoResponse human;
    TrucoResponse partner;
    const char* outcome;
};

class Votes : public Challenge, public ::testing::WithParamInterface<VoteCase> {};

TEST_P(Votes, TheHumansAnswerWeighsThreeAgainstABot) {
    const VoteCase c = GetParam();
    Open(4);
    Run();
    // The vote under test is team A's, so the challenge has to come from the other side.
    while (mover().SeatId() % 2 == 0) {  // let a team B seat ask
        mover().UseCard(0, false);
        Run();
    }
    mover().AskTruco();
    EXPECT_EQ(table->Buttons().Shown(), ShownButtons::TrucoAnswer);
    // The partner answers first, so the outcome can only come once the local player's heavier vote
    // is in.
    seat(2).TrucoChallengeResponse(c.partner);
    seat(0).TrucoChallengeResponse(c.human);
    EXPECT_EQ(outcome, c.outcome);
    if (outcome == "refused") {
        ASSERT_FALSE(table->Awards().empty());
        // Team B asked to go from 1 to 3. A refusal pays the 1 already at stake, not the 3 asked
        // for.
        EXPECT_EQ(table->Awards().back(), std::make_pair(TeamsName::B, 1));  // the stake before the challenge
    }
}

// The first two rows decide the matter: the votes split 3 to 1, once each way, and the heavier
// side wins. A plain majority would see a tie in both.
INSTANTIATE_TEST_SUITE_P(Weighted, Votes,
                         ::testing::Values(VoteCase{TrucoResponse::Decline, TrucoResponse::Accept, "refused"},
                                           VoteCase{TrucoResponse::Accept, TrucoResponse::Decline, "accepted"},
                                           VoteCase{TrucoResponse::Accept, TrucoResponse::Accept, "accepted"},
                                           VoteCase{TrucoResponse::Decline, TrucoResponse::Decline, "refused"}));

// Whoever tells the players hears how each team's answer came about: every seat's answer with its
// vote's weight, the team's answer, and the raise that answered for the team.
TEST_F(Challenge, TheTeamsVoteIsToldWithEveryAnswerAndItsWeight) {
    Open(4);
    Run();
    while (mover().SeatId() % 2 == 0) {
        mover().UseCard(0, false);
        Run();
    }
    std::vector<TeamVote> told;
    // The recorder writes to a local by reference, so no vote may be raised after this test body
    // ends.
    dealer().CallbackTeamVote.Add([&told](const TeamVote& v) { told.push_back(v); });
    mover().AskTruco();
    seat(0).TrucoChallengeResponse(TrucoResponse::Decline);
    // The decline before it weighs three against this seat's one, yet the raise carries the team.
    // A raise is not weighed against the other answers.
    seat(2).TrucoChallengeResponse(TrucoResponse::Raise);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].team, TeamsName::A);
    EXPECT_TRUE(told[0].accepted) << "a raise accepts the challenge for the team";
    EXPECT_EQ(told[0].raisedBy, 2);
    ASSERT_NE(told[0].VoteOf(0), nullptr);
    EXPECT_EQ(told[0].VoteOf(0)->answer, TrucoResponse::Decline);
    EXPECT_EQ(told[0].VoteOf(0)->weight, 3);
    EXPECT_EQ(told[0].VoteOf(2)->weight, 1);
    // Team B answers the raise: both decline, and the vote is told as refused.
    const int b1 = 1, b3 = 3;
    seat(b1).TrucoChallengeResponse(TrucoResponse::Decline);
    seat(b3).TrucoChallengeResponse(TrucoResponse::Decline);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].team, TeamsName::B);
    EXPECT_FALSE(told[1].accepted);
    // -1 stands for no raise; otherwise the field holds the seat number, such as the 2 above.
    EXPECT_EQ(told[1].raisedBy, -1);
    // Two bots at weight 1 each make 2. The local player's weight of 3 plays no part in this team.
    EXPECT_EQ(told[1].WeightOf(TrucoResponse::Decline), 2);
    EXPECT_EQ(outcome, "refused");
}

TEST_F(Challenge, TwoBotsThatDisagreeAccept) {
    Open(4);
    Run();
    // Moves on to a team A seat, so that the two answers come from bots of equal weight.
    while (mover().SeatId() % 2 == 1) {
        mover().UseCard(0, false);
        Run();
    }
    mover().AskTruco();
    seat(1).TrucoChallengeResponse(TrucoResponse::Decline);
    seat(3).TrucoChallengeResponse(TrucoResponse::Accept);
    EXPECT_FLOAT_EQ(dealer().WeightedAverageResponses(TrucoResponse::Accept), 0.0f);  // cleared once decided
    // One vote against one is a tie, and a tie accepts.
    EXPECT_EQ(outcome, "accepted");
}

TEST_F(Challenge, AFoldGivesTheCurrentStakeToTheOtherTeamAtOnce) {
    Open(2);
    Run();
    Player& asker = mover();
    Player& other = seat(1 - asker.SeatId());
    asker.AskTruco();
    other.TrucoChallengeResponse(TrucoResponse::Accept);
    Run();
    asker.SkipTurn();
    // Checked without another Run, since the fold itself makes the award. It pays 3, because the
    // accepted challenge had already raised the stake from 1.
    ASSERT_EQ(table->Awards().size(), 1u);
    EXPECT_EQ(table->Awards()[0], std::make_pair(other.TeamName(), 3));
    EXPECT_EQ(table->Events().back(), "EndTurn");
    EXPECT_FALSE(asker.IsMyTurn());
}

TEST_F(Challenge, HandOfElevenAcceptedPlaysForTheNextStepWithoutTruco) {
    Open(4);
    // Set before the first Run, because the question is put when the turn starts.
    PrimeScores(11, 4);
    Run();
    EXPECT_EQ(dealer().GameState(), GameLogicState::WaitingHandOf11Answers);
    EXPECT_EQ(seat(0).CurrentAction(), PlayerAction::Thinking_HandOf11);
    EXPECT_EQ(seat(1).CurrentAction(), PlayerAction::Idle);  // the other team is asked nothing
    EXPECT_EQ(table->Buttons().Shown(), ShownButtons::HandOf11Answer);
    // The partner's decline alone does not end the question, and the local player's accept then
    // outweighs it.
    seat(2).HandOf11ChallengeResponse(HandOfElevenResponse::Decline);
    seat(0).HandOf11ChallengeResponse(HandOfElevenResponse::Accept);
    EXPECT_EQ(outcome, "accepted11");
    // Accepting moves the stake one step up the ladder, from 1 to 3, with no truco call.
    EXPECT_EQ(stake(), 3);
    Run();
    EXPECT_FALSE(dealer().CanAskTruco(mover()));
    EXPECT_EQ(dealer().GameState(), GameLogicState::WaitingPlayerMove);
}

TEST_F(Challenge, HandOfElevenDeclinedGivesTheFirstStakeToTheOtherTeam) {
    Open(2);
    PrimeScores(3, 11);
    Run();
    // With two seats, seat 1 is the whole of team B, so its single answer decides.
    seat(1).HandOf11ChallengeResponse(HandOfElevenResponse::Decline);
    EXPECT_EQ(outcome, "refused11");
    ASSERT_EQ(table->Awards().size(), 1u);
    EXPECT_EQ(table->Awards()[0], std::make_pair(TeamsName::A, 1));
    // A stray second answer after the question closed changes nothing.
    Core::LogCapture log;
    seat(1).HandOf11ChallengeResponse(HandOfElevenResponse::Accept);
    // The count of awards stays at one, so the late accept neither pays again nor reopens the
    // turn.
    EXPECT_EQ(table->Awards().size(), 1u);
}

TEST_F(Challenge, HandOfElevenIsAskedOnlyAtTheStartOfATurn) {
    Open(2);
    Run();
    // The first Run has already passed the start of the turn, so reaching 11 now comes too late
    // for the question.
    PrimeScores(11, 0);  // reached mid-turn: the rounds go on as usual
    mover().UseCard(0, false);
    Run();
    // With two seats, two cards complete a round. The Run after it takes the dealer past the end
    // of the round, where a wrongly repeated check would ask the question.
    mover().UseCard(0, false);
    Run();
    EXPECT_NE(dealer().GameState(), GameLogicState::WaitingHandOf11Answers);
    EXPECT_TRUE(outcome.empty());
}

TEST_F(Challenge, IronHandVisibleIsAnOrdinaryTurnWithoutTruco) {
    Open(2, IronHandType::Visible);
    PrimeScores(11, 11);
    Run();
    // With both teams on 11 neither is asked to accept the hand; the turn goes straight to the
    // first move.
    EXPECT_EQ(dealer().GameState(), GameLogicState::WaitingPlayerMove);
    EXPECT_FALSE(dealer().IsIronHand());
    EXPECT_FALSE(dealer().CanAskTruco(mover()));
}

TEST_F(Challenge, IronHandNotVisibleIsPlayedBlind) {
    Open(2, IronHandType::NotVisible);
    PrimeScores(11, 11);
    Run();
    // The same score as in the visible case gives an iron hand here, so the table's option decides
    // it, not the score alone. Truco is closed in both.
    EXPECT_TRUE(dealer().IsIronHand());
    EXPECT_FALSE(dealer().CanAskTruco(mover()));
}

TEST_F(Challenge, SeatsRefuseMovesThatAreNotTheirs) {
    Open(2);
    Run();
    Player& moving = mover();
    Player& waiting = seat(1 - moving.SeatId());
    // A copy, so it can be compared with the seat's hand after the refused move.
    const Hand before = waiting.Hand();
    waiting.UseCard(0, false);
    EXPECT_EQ(waiting.Hand(), before);
    EXPECT_EQ(dealer().PlayersMovements(), 0);

    Core::LogCapture log;
    moving.UseCard(Card("7", u'X'), false);  // a card it does not hold
    EXPECT_TRUE(log.Contains(Core::LogLevel::Warning, "does not hold"));
    // Copied out before it is played, because the card leaves the hand and index 0 then names the
    // next one.
    const Card first = moving.Hand().GetCard(0);
    moving.UseCard(first, false);
    moving.UseCard(moving.Hand().GetCard(0), false);  // a second card in the same move is refused
    // Three cards less the one accepted. The unknown card and the second card both left the hand
    // as it was.
    EXPECT_EQ(moving.Hand().Size(), 2);
    EXPECT_EQ(dealer().PlayersMovements(), 1);
    EXPECT_EQ(dealer().CurrentRound()->RoundCards().front().GetCard(), first);
}

// One table of cases covers both moves from a seat that may not make them, with and without an
// open challenge. Each has to log the same warning and leave the game unchanged.
TEST_F(Challenge, TrucoAndFoldBelongToTheSeatsOwnMove) {
    struct Case {
        const char* name;
        bool challengeOpen;  // the mover has asked truco and the other seat is answering
        bool waitingSeatActs;
        bool fold;
    };
    for (const Case& c : {Case{"truco by the seat that waits", false, true, false}, Case{"fold by the seat that waits", false, true, true},
                          Case{"fold by the answering seat", true, true, true}, Case{"fold by the challenger", true, false, true},
                          Case{"truco by the answering seat", true, true, false}}) {
        SCOPED_TRACE(c.name);
        Open(2);
        Run();
        Player& moving = mover();
        Player& waiting = seat(1 - moving.SeatId());
        if (c.challengeOpen) moving.AskTruco();
        // The snapshot is taken after the optional challenge, so that its own effects are not
        // mistaken for the refused move's.
        const GameLogicState state = dealer().GameState();
        const TrucoState truco = dealer().CurrentTurn()->GetTrucoState();
        const std::size_t events = table->Events().size();
        Core::LogCapture log;
        Player& actor = c.waitingSeatActs ? waiting : moving;
        if (c.fold) actor.SkipTurn();
        else actor.AskTruco();
        Run();
        EXPECT_TRUE(log.Contains(Core::LogLevel::Warning, "not the seat's move"));
        EXPECT_TRUE(table->Awards().empty());
        EXPECT_EQ(dealer().GameState(), state);
        EXPECT_EQ(dealer().CurrentTurn()->GetTrucoState(), truco);
        EXPECT_EQ(table->Events().size(), events);
        // Frees this table before the next Open, whose make_unique would otherwise build the new
        // table while the old one still exists.
        table.reset();
    }
}

TEST_F(Challenge, ARaisePastTheLastStepIsRefusedAndTheAnswerStaysOpen) {
    Open(2);
    Run();
    Player& asker = mover();
    Player& other = seat(1 - asker.SeatId());
    // Set by hand before the ask, which saves climbing through the earlier raises.
    dealer().CurrentTurn()->_trucoPointIndex = 3;  // asking for the top of the ladder: 9 to 12
    asker.AskTruco();
    ASSERT_EQ(offers, std::vector<bool>{false});
    Core::LogCapture log;
    other.TrucoChallengeResponse(TrucoResponse::Raise);
    EXPECT_TRUE(log.Contains(Core::LogLevel::Warning, "cannot go higher"));
    EXPECT_EQ(dealer().GameState(), GameLogicState::WaitingTrucoAnswers);
    // The refused raise did not move the index, so the accept that follows still settles the step
    // that was asked, 9 to 12.
    EXPECT_EQ(dealer().CurrentTurn()->TrucoPointIndex(), 3);
    other.TrucoChallengeResponse(TrucoResponse::Accept);
    EXPECT_EQ(outcome, "accepted");
    EXPECT_EQ(stake(), 12);
}

TEST_F(Challenge, AChallengeFromTheSeatsOwnTeamLeavesItAlone) {
    Open(4);
    Run();
    Player& p = seat(2);
    const PlayerAction before = p.CurrentAction();
    // Called on the seat directly, to reach its own check: seat 2 is in team A and must not start
    // answering its own side's challenge.
    p.ReceiveTrucoChallenge(TeamsName::A, true);
    EXPECT_EQ(p.CurrentAction(), before);
}

TEST_F(Challenge, TheLocalPlayersMoveShowsItsButtonsAndPlaysTheCue) {
    Open(2);
    Run();
    while (mover().SeatId() != 0) {
        mover().UseCard(0, false);
        Run();
    }
    EXPECT_EQ(table->Buttons().Shown(), ShownButtons::Move);
    EXPECT_TRUE(table->Buttons().Option());
    EXPECT_FALSE(table->Panel(0).HandLocked());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "your_turn"), sounds.end());
    seat(0).UseCard(0, false);
    // Read without a Run, so the buttons go and the hand locks as part of playing the card. This
    // leaves no moment in which a second card could be picked.
    EXPECT_EQ(table->Buttons().Shown(), ShownButtons::None);
    EXPECT_TRUE(table->Panel(0).HandLocked());
}

}  // namespace
}  // namespace ZQ::Testing
