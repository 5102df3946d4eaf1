// What points are worth at a score: even at the start, more near the end of a set, and the sets
// already won count in a longer match.
#include <gtest/gtest.h>

#include "ai/expert/score_value.h"
#include "engine/rules.h"
#include "engine/turn_rules.h"
#include "table_harness.h"

namespace ZQ::Testing {
namespace {

// Checks how the expert bot values points and sets, once for each of the four pairings of mode and
// deck. The fixture loads the settings, sets the card rules from them and builds the turn rules
// from both, so that order must stay. The tests then compare chances from ScoreValue, pinning
// exact values only where the sides are level or the match is decided.
struct Form {
    GameMode mode;
    DeckType deck;
};

class ExpertScoreValue : public ::testing::TestWithParam<Form> {
protected:
    void SetUp() override {
        _settings = TableHarness::LoadSettings(GetParam().mode, GetParam().deck, 6);
        _rules.SetCardsPriority(_settings.CardsPriority(), _settings.Manilhas(), _settings.FixedManilhas());
        _turnRules = TurnRules::Build(_settings, _rules);
    }
    GameSettings _settings;
    Rules _rules;
    TurnRules _turnRules;
};

TEST_P(ExpertScoreValue, PointsWeighMoreNearTheEndOfASet) {
    const Expert::ScoreValue value(_turnRules, 1);
    EXPECT_NEAR(value.SetChance(0, 0), 0.5f, 1e-4f);
    EXPECT_NEAR(value.SetChance(5, 5), 0.5f, 1e-4f);
    for (int them = 0; them < 9; ++them) EXPECT_GT(value.SetChance(9, them), value.SetChance(3, them));
    const int stake = _turnRules.Stake(1);
    // The gap between winning and losing the same stake from a level score. Stake and sets stay
    // fixed, so only the score can make the gap at 8-8 larger than at 0-0.
    auto swing = [&](int score) {
        return value.AfterTurn(true, stake, score, score, 0, 0) - value.AfterTurn(false, stake, score, score, 0, 0);
    };
    EXPECT_GT(swing(8), swing(0));
    EXPECT_FLOAT_EQ(value.AfterTurn(true, 12, 0, 0, 0, 0), 1.0f) << "a set of one ends the match";
}

TEST_P(ExpertScoreValue, SetsWonCountInALongerMatch) {
    const Expert::ScoreValue value(_turnRules, 3);
    EXPECT_NEAR(value.MatchChance(0, 0), 0.5f, 1e-4f);
    EXPECT_GT(value.MatchChance(1, 0), 0.5f);
    EXPECT_FLOAT_EQ(value.MatchChance(2, 1), 1.0f);
    EXPECT_LT(value.AfterTurn(true, 12, 0, 0, 0, 1), 1.0f) << "one set back, a won set only levels";
    // Twelve points from 0-0 take the set, so one set won becomes two of three and decides the
    // match.
    EXPECT_FLOAT_EQ(value.AfterTurn(true, 12, 0, 0, 1, 0), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryForm, ExpertScoreValue,
                         ::testing::Values(Form{GameMode::Paulista, DeckType::Clean}, Form{GameMode::Paulista, DeckType::Dirty},
                                           Form{GameMode::Mineiro, DeckType::Clean}, Form{GameMode::Mineiro, DeckType::Dirty}));

}  // namespace
}  // namespace ZQ::Testing
