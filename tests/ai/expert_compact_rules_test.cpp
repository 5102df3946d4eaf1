// The compact state's own rules on hand-made deals (Mineiro, clean deck: Q J K A 2 3 weakest first,
// then the fixed manilhas D7 SA H7 C4): who takes rounds and turns, challenges, raises, the team
// vote, the hand of eleven and the ends of sets and matches.
#include <gtest/gtest.h>

#include "ai/expert/compact_state.h"
#include "ai_test_fixture.h"
#include "engine/rules.h"

namespace ZQ::Testing {
namespace {

using Expert::CompactState;
using Expert::IdOf;
using Expert::Phase;

// Builds the compact rules from the same settings and rules the engine uses, then lets tests drive
// a CompactState by its moves. A move returns false when it is refused, so the tests check the
// returned value as well as the state.
class CompactRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        _settings = TableHarness::LoadSettings(GameMode::Mineiro, DeckType::Clean, 6);
        // Has to run before Build, which receives these rules and needs the card order and the
        // manilhas in them.
        _rules.SetCardsPriority(_settings.CardsPriority(), _settings.Manilhas(), _settings.FixedManilhas());
        _compact = Expert::CompactRules::Build(_settings, _rules);
    }
    // A turn with these hands (seat by seat) and set scores, started by `starter`.
    CompactState Deal(const std::vector<std::vector<std::string>>& hands, int starter, int scoreA = 0, int scoreB = 0, int sets = 1) {
        CompactState s;
        s.Setup(_compact, static_cast<int>(hands.size()), sets);
        // Scores must be in place before StartTurn, because they decide how the turn opens: 10 to
        // 4 starts in Phase::HandOf11, 10 to 10 in Phase::Play.
        s.score = {static_cast<std::int16_t>(scoreA), static_cast<std::int16_t>(scoreB)};
        for (std::size_t p = 0; p < hands.size(); ++p) {
            for (std::size_t i = 0; i < hands[p].size(); ++i) s.hand[p][i] = IdOf(C(hands[p][i]));
            s.handSize[p] = static_cast<std::uint8_t>(hands[p].size());
        }
        // DK serves as the vira throughout; with fixed manilhas it does not alter any card's
        // strength.
        s.StartTurn(starter, IdOf(C("DK")));
        return s;
    }
    // Every seat plays its first card until the turn is over.
    static void PlayFirstCards(CompactState& s) {
        // Index 0 is played again and again, so the cards come out in the order the hand lists
        // them. Four seats with three cards need 12 plays, which the guard of 20 covers. A failed
        // ASSERT leaves only this helper, so callers still check the state afterwards.
        for (int guard = 0; guard < 20 && s.phase == Phase::Play; ++guard) ASSERT_TRUE(s.PlayCard(0, false));
    }

    GameSettings _settings;
    Rules _rules;
    Expert::CompactRules _compact;
};

struct TurnCase {
    std::vector<std::vector<std::string>> hands;
    int starter;
    // Only the rounds needed to decide the turn: two entries when it ends early, three otherwise.
    std::vector<RoundResult> rounds;
    // The team, 0 for A and 1 for B, not the seat.
    int winner;
};

TEST_F(CompactRulesTest, RoundsAndTurnsAreDecidedAsTheDealerDecidesThem) {
    using R = RoundResult;
    const std::vector<TurnCase> cases{
        // A, Draw: decided after two rounds for A.
        {{{"DA", "D2", "DQ"}, {"SK", "S2", "SJ"}}, 0, {R::TeamA, R::Draw}, 0},
        // Draw, B: decided after two rounds for B.
        {{{"DA", "DQ", "DJ"}, {"HA", "H2", "HK"}}, 0, {R::Draw, R::TeamB}, 1},
        // A, B, Draw: the first round's winner takes it.
        {{{"D2", "DQ", "D3"}, {"SK", "HA", "S3"}}, 0, {R::TeamA, R::TeamB, R::Draw}, 0},
        // Three draws: the team of the seat that started the turn.
        {{{"DQ", "DJ", "DK"}, {"SQ", "SJ", "SK"}}, 1, {R::Draw, R::Draw, R::Draw}, 1},
        // Partners tying at the top take the round for their team; A then wins the second.
        {{{"DA", "D3", "DQ"}, {"SK", "SQ", "SJ"}, {"HA", "H2", "HQ"}, {"CQ", "CJ", "CK"}}, 0, {R::TeamA, R::TeamA}, 0},
        // A manilha beats any ordinary card.
        {{{"D7", "DQ", "DJ"}, {"S3", "SA", "S2"}}, 1, {R::TeamA, R::TeamB, R::TeamB}, 1},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        CompactState s = Deal(cases[i].hands, cases[i].starter);
        PlayFirstCards(s);
        ASSERT_EQ(s.phase, Phase::TurnOver);
        for (std::size_t r = 0; r < cases[i].rounds.size(); ++r) EXPECT_EQ(s.result[r], cases[i].rounds[r]) << "round " << r;
        EXPECT_EQ(s.winner, cases[i].winner);
        // No one challenges in these deals, so the turn pays the lowest stake.
        EXPECT_EQ(s.points, 2);
    }
}

TEST_F(CompactRulesTest, TheLatestOfTiedTopCardsLeadsTheNextRound) {
    // The two aces tie and seat 1 plays second, so seat 1 leads the next round although seat 0 led
    // this one.
    CompactState s = Deal({{"DA", "DQ", "DJ"}, {"HA", "H2", "HK"}}, 0);
    ASSERT_TRUE(s.PlayCard(0, false));
    ASSERT_TRUE(s.PlayCard(0, false));
    EXPECT_EQ(s.result[0], RoundResult::Draw);
    EXPECT_EQ(s.current, 1);
    EXPECT_TRUE(s.CanHideCard()) << "a card may go face down from the second round";
    EXPECT_TRUE(s.PlayCard(1, true));
    EXPECT_EQ(s.tableCard[1][0], Expert::HIDDEN_CARD);
}

TEST_F(CompactRulesTest, ChallengesClimbTheLadderAndAlternate) {
    CompactState s = Deal({{"DA", "DQ", "DJ"}, {"SA", "S2", "SK"}}, 0);
    EXPECT_FALSE(s.PlayCard(0, true)) << "no face-down card in the first round";
    ASSERT_TRUE(s.AskTruco());
    EXPECT_EQ(s.phase, Phase::TrucoAnswer);
    EXPECT_FALSE(s.AnswerTruco(0, TrucoResponse::Accept)) << "the asking team does not answer";
    // A raise accepts the step asked for and asks for the next one. The stake moves only by the
    // accepted part: 2 becomes 4 here, then 6 on A's raise, and B's plain accept brings the 10
    // that A had asked for.
    ASSERT_TRUE(s.AnswerTruco(1, TrucoResponse::Raise));
    EXPECT_EQ(s.Stake(), 4);
    ASSERT_TRUE(s.AnswerTruco(0, TrucoResponse::Raise));
    EXPECT_EQ(s.Stake(), 6);
    ASSERT_TRUE(s.AnswerTruco(1, TrucoResponse::Accept));
    EXPECT_EQ(s.Stake(), 10);  // ladder 2, 4, 6, 10, 12
    EXPECT_EQ(s.phase, Phase::Play);
    EXPECT_EQ(s.current, 0) << "the same seat moves on";
    EXPECT_FALSE(s.CanAskTruco(0)) << "A challenged last, so only B may ask";
    EXPECT_FALSE(s.AskTruco());
    // The refused request left the turn playable. Seat 0's card passes the move to seat 1, whose
    // team may now ask for 12.
    ASSERT_TRUE(s.PlayCard(0, false));
    ASSERT_TRUE(s.AskTruco());
    EXPECT_FALSE(s.canRaise) << "one step below the top there is nothing to raise to";
    EXPECT_FALSE(s.AnswerTruco(0, TrucoResponse::Raise));
    ASSERT_TRUE(s.AnswerTruco(0, TrucoResponse::Decline));
    EXPECT_EQ(s.phase, Phase::TurnOver);
    EXPECT_EQ(s.winner, 1);
    EXPECT_EQ(s.points, 10) << "a declined challenge pays the stake before it";
}

TEST_F(CompactRulesTest, TheTeamVoteWeighsEachAnswer) {
    struct VoteCase {
        int weight1, weight3;
        TrucoResponse answer1, answer3;
        bool accepted;
    };
    const std::vector<VoteCase> cases{
        {3, 1, TrucoResponse::Decline, TrucoResponse::Accept, false},  // the human declines
        {3, 1, TrucoResponse::Accept, TrucoResponse::Decline, true},
        {1, 1, TrucoResponse::Accept, TrucoResponse::Decline, true},  // two bots disagree: a tie accepts
        {1, 1, TrucoResponse::Decline, TrucoResponse::Decline, false},
    };
    for (const VoteCase& c : cases) {
        CompactState s = Deal({{"DA", "DQ", "DJ"}, {"SA", "S2", "SK"}, {"HA", "HQ", "HJ"}, {"CA", "C2", "CK"}}, 0);
        // Set after Deal so that they replace the weights from Setup. With 3 against 1 the heavier
        // seat decides alone; with 1 against 1 the sums are equal and the challenge stands.
        s.weight[1] = static_cast<std::uint8_t>(c.weight1);
        s.weight[3] = static_cast<std::uint8_t>(c.weight3);
        ASSERT_TRUE(s.AskTruco());
        // Seat 3 answers before seat 1, which shows that partners may answer in either order.
        ASSERT_TRUE(s.AnswerTruco(3, c.answer3));
        EXPECT_EQ(s.phase, Phase::TrucoAnswer) << "the team is not complete yet";
        EXPECT_FALSE(s.AnswerTruco(3, c.answer3)) << "one answer per seat";
        ASSERT_TRUE(s.AnswerTruco(1, c.answer1));
        EXPECT_EQ(s.phase == Phase::Play, c.accepted);
    }
}

TEST_F(CompactRulesTest, TheHandOfElevenIsPlayedForTheNextStepOrGivenUp) {
    // Team A stands on 10, one step of 2 short of 12. Seat 1 starts the turn, yet A must first say
    // whether it plays.
    CompactState played = Deal({{"D7", "SA", "DQ"}, {"S2", "SK", "SJ"}}, 1, 10, 4);
    ASSERT_EQ(played.phase, Phase::HandOf11);
    EXPECT_FALSE(played.AnswerHandOf11(1, HandOfElevenResponse::Accept)) << "only the team on ten answers";
    ASSERT_TRUE(played.AnswerHandOf11(0, HandOfElevenResponse::Accept));
    EXPECT_EQ(played.phase, Phase::Play);
    EXPECT_EQ(played.current, 1);
    EXPECT_EQ(played.Stake(), 4);
    EXPECT_FALSE(played.CanAskTruco(1)) << "no truco in a hand of eleven";

    CompactState given = Deal({{"DQ", "DJ", "DK"}, {"S2", "SK", "SJ"}}, 1, 10, 4);
    ASSERT_TRUE(given.AnswerHandOf11(0, HandOfElevenResponse::Decline));
    EXPECT_EQ(given.phase, Phase::TurnOver);
    EXPECT_EQ(given.winner, 1);
    // Giving up pays the lowest stake, 4 + 2, and not the 4 that an accepted hand is played for.
    EXPECT_EQ(given.score[1], 6);

    CompactState iron = Deal({{"DQ", "DJ", "DK"}, {"S2", "SK", "SJ"}}, 1, 10, 10);
    EXPECT_EQ(iron.phase, Phase::Play) << "both on ten: an ordinary turn";
    EXPECT_FALSE(iron.CanAskTruco(1));
}

TEST_F(CompactRulesTest, SetsEndPastTheTargetAndMatchesByTheMajority) {
    CompactState s = Deal({{"D7", "SA", "H7"}, {"SQ", "SK", "SJ"}}, 0, 8, 2, 3);
    ASSERT_TRUE(s.AskTruco());
    ASSERT_TRUE(s.AnswerTruco(1, TrucoResponse::Accept));
    // A wins the first two rounds, D7 over SQ and SA over SK, and the accepted stake of 4 takes it
    // from 8 to 12.
    PlayFirstCards(s);
    EXPECT_EQ(s.score[0], 12);
    EXPECT_TRUE(s.setOver);
    EXPECT_FALSE(s.matchOver) << "one set of three";
    s.NextTurn();
    EXPECT_EQ(s.score[0], 0);
    EXPECT_EQ(s.starter, 1);
    s.setsWon[0] = 1;
    // At 10 each the turn opens without a question, and an ordinary win of 2 ends the set. The
    // hands and their sizes are refilled before StartTurn, which takes the hands as they stand.
    s.score = {10, 10};
    for (int p = 0; p < 2; ++p) s.handSize[p] = 3;
    s.hand[0] = {IdOf(C("C4")), IdOf(C("H7")), IdOf(C("SA"))};
    s.hand[1] = {IdOf(C("SQ")), IdOf(C("SK")), IdOf(C("SJ"))};
    s.StartTurn(1, IdOf(C("DK")));
    PlayFirstCards(s);
    EXPECT_EQ(s.score[0], 12);
    EXPECT_TRUE(s.matchOver) << "two sets of three";
}

TEST_F(CompactRulesTest, AFoldGivesTheCurrentStakeAway) {
    CompactState s = Deal({{"DA", "DQ", "DJ"}, {"SA", "S2", "SK"}}, 0);
    ASSERT_TRUE(s.AskTruco());
    ASSERT_TRUE(s.AnswerTruco(1, TrucoResponse::Accept));
    ASSERT_TRUE(s.PlayCard(0, false));
    // The move has passed to seat 1, so team B folds and A gets the accepted 4. Declining the
    // challenge instead would have paid the 2 before it.
    ASSERT_TRUE(s.Fold());
    EXPECT_EQ(s.winner, 0);
    EXPECT_EQ(s.points, 4);
}

}  // namespace
}  // namespace ZQ::Testing
