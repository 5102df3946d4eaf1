// The expert's choices where the right one is plain (Mineiro, so a card's strength does not hang on
// the vira): a lost last round is given up, a won one is raised before it is taken, a face-down card
// never goes in the first round, and the hand of eleven is played with strong cards only.
#include <gtest/gtest.h>

#include "ai/expert/expert_brain.h"
#include "ai_test_fixture.h"

namespace ZQ::Testing {
namespace {

class ExpertDecision : public ::testing::Test {
protected:
    void SetUp() override {
        _budget = Expert::ExpertBrain::Budget();
        Expert::ExpertBrain::Budget() = Expert::SearchBudget{3000, 64, 300};
    }
    void TearDown() override { Expert::ExpertBrain::Budget() = _budget; }

    // The third round (team A took the first, team B the second): seat 1 leads `lead`, and seat 0
    // is to answer it holding `last`.
    static std::unique_ptr<AITable> LastRound(const std::string& lead, const std::string& last) {
        Scenario s;
        s.round = 2;
        s.bot = 0;
        s.hand = {last};
        auto t = std::make_unique<AITable>(s);
        t->Seat(1).DrawCards(Cards({lead}));
        t->Seat(1).UseCard(0, false);
        t->Harness().RunUntilIdle();
        return t;
    }
    Expert::SearchBudget _budget;
};

TEST_F(ExpertDecision, ALastRoundThatCannotBeWonIsGivenUp) {
    auto t = LastRound("C4", "DQ");
    ASSERT_EQ(t->GetDealer().CurrentPlayerTurn(), 0);
    const Expert::ExpertMove m = Expert::ExpertBrain::DecideMove(t->Host(), t->Seat(0), {}, 9);
    EXPECT_TRUE(m.fold);
}

TEST_F(ExpertDecision, ACertainLastRoundIsRaisedBeforeItIsTaken) {
    auto t = LastRound("SA", "C4");
    const Expert::ExpertMove m = Expert::ExpertBrain::DecideMove(t->Host(), t->Seat(0), {}, 9);
    EXPECT_FALSE(m.fold);
    EXPECT_TRUE(m.decision.AskTruco()) << "nothing to lose and the stake to gain";
    // Once the stake is up there is nothing left to ask: it takes the round.
    t->GetDealer().CurrentTurn()->_trucoState = TrucoState::TeamA_Asked;
    const Expert::ExpertMove after = Expert::ExpertBrain::DecideMove(t->Host(), t->Seat(0), {}, 9);
    EXPECT_FALSE(after.decision.AskTruco());
    EXPECT_FALSE(after.fold);
    EXPECT_EQ(after.decision.Card().Name(), "C4");
}

TEST_F(ExpertDecision, NoCardGoesFaceDownInTheFirstRound) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Scenario s;
        s.hand = {"DQ", "SJ", "HK"};
        AITable t(s, seed);
        Player& me = t.Seat(t.GetDealer().CurrentPlayerTurn());
        me.DrawCards(Cards(s.hand));
        const Expert::ExpertMove m = Expert::ExpertBrain::DecideMove(t.Host(), me, {}, seed);
        EXPECT_FALSE(m.decision.HideCard()) << "seed " << seed;
    }
}

// The hand of eleven with one player a side: team A (the bot's) on the hand's score, team B on
// `theirs`, the bot holding `hand`; the dealer waits for the bot's answer.
std::unique_ptr<AITable> HandOfEleven(const std::vector<std::string>& hand, int theirs) {
    Scenario s;
    auto t = std::make_unique<AITable>(s);
    Dealer& d = t->GetDealer();
    auto past = std::make_shared<Turn>();
    past->_teamAPoints = t->Host().Settings().HandOf11Value();
    past->_teamBPoints = theirs;
    d.CurrentSet()->_turns.insert(d.CurrentSet()->_turns.begin(), past);
    d.CurrentSet()->UpdateTeamsScore();
    t->Seat(0).DrawCards(Cards(hand));
    d.StartHandOf11(TeamsName::A);
    return t;
}

TEST_F(ExpertDecision, TheHandOfElevenIsPlayedWithStrongCardsOnly) {
    struct Case {
        std::vector<std::string> hand;
        int theirs;
        HandOfElevenResponse expected;
    };
    // At 2 points the other side sets out level whether it takes 2 or 4 points more, as far as the
    // chance of the set goes; the hopeless hand is still given up for the fewer points.
    for (const Case& c : {Case{{"C4", "H7", "SA"}, 0, HandOfElevenResponse::Accept}, Case{{"DQ", "SJ", "HQ"}, 0, HandOfElevenResponse::Decline},
                          Case{{"DQ", "SJ", "HQ"}, 2, HandOfElevenResponse::Decline}}) {
        auto t = HandOfEleven(c.hand, c.theirs);
        ASSERT_EQ(t->GetDealer().GameState(), GameLogicState::WaitingHandOf11Answers);
        EXPECT_EQ(Expert::ExpertBrain::DecideHandOf11(t->Host(), t->Seat(0), {}, 3), c.expected) << c.hand[0] << " at " << c.theirs;
    }
}

TEST_F(ExpertDecision, AStakeTheBotTookUpIsNeverGivenUpUnplayed) {
    // The last round is lost whatever it plays: a free bot gives it up, but not one that accepted
    // the stake and has not played under it yet.
    auto t = LastRound("C4", "DQ");
    Expert::SeatMemory pledged;
    pledged.Pledge();
    EXPECT_TRUE(Expert::ExpertBrain::DecideMove(t->Host(), t->Seat(0), {}, 9).fold);
    const Expert::ExpertMove m = Expert::ExpertBrain::DecideMove(t->Host(), t->Seat(0), pledged, 9);
    EXPECT_FALSE(m.fold);
    EXPECT_EQ(m.decision.Card().Name(), "DQ");
}

}  // namespace
}  // namespace ZQ::Testing
