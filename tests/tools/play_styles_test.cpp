// Every play style the characters wear plays measurably its own way: over a few thousand turns
// against the default bots, each pair of styles differs by a wide margin (four standard errors or
// more) in how often it bluffs a truco with a weak hand, raises a challenge or declines one.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "ai/character.h"
#include "ai/expert/expert_brain.h"
#include "core/log.h"
#include "tools/sim/sim_runner.h"

namespace ZQ::Sim {
namespace {

// A rate and its standard error, from a count of events among trials.
struct Rate {
    double p = 0;
    long long n = 0;
};

double Separation(const Rate& a, const Rate& b) {
    const double var = a.p * (1 - a.p) / double(std::max(1LL, a.n)) + b.p * (1 - b.p) / double(std::max(1LL, b.n));
    return std::abs(a.p - b.p) / std::sqrt(std::max(var, 1e-12));
}

struct Measured {
    Rate bluff, raise, fold;
    long long turns = 0;
};

class PlayStyles : public ::testing::Test {
protected:
    void SetUp() override {
        _budget = Expert::ExpertBrain::Budget();
        // A small search: the styles lean whatever the effort, and the test stays quick.
        Expert::ExpertBrain::Budget() = Expert::SearchBudget{400, 16, 48};
        Core::Log::SetConsoleEnabled(false);
        GameSetup::GameMode = GameMode::Paulista;
        GameSetup::RegisterSettings(2, 1, DeckType::Dirty, IronHandType::Visible, TableType::Classic, false);
    }
    void TearDown() override {
        Core::Log::SetConsoleEnabled(true);
        GameSetup::RegisterSettings(2, 1, DeckType::Clean, IronHandType::Visible, TableType::Classic, false);
        Expert::ExpertBrain::Budget() = _budget;
    }
    static Measured Measure(const std::string& style) {
        SimOptions o;
        o.mode = GameMode::Paulista;
        o.deck = DeckType::Dirty;
        o.matches = 700;
        o.seed = 2718;
        o.botsA = BotLevel::Expert;
        o.characterA = style;
        const SimStats s = SimRunner::Run(o, nullptr);
        EXPECT_EQ(s.stuck, 0);
        EXPECT_EQ(s.errors, 0);
        const StyleCounts& c = s.styles[0];
        return {{c.BluffRate(), c.weakMoves}, {c.RaiseRate(), c.answers}, {c.FoldRate(), c.answers}, s.turns};
    }
    Expert::SearchBudget _budget;
};

TEST_F(PlayStyles, EachStyleBluffsRaisesOrFoldsUnlikeEveryOther) {
    std::set<std::string> styles;
    for (const Character* c : Character::All()) styles.insert(c->StyleId());
    ASSERT_GE(styles.size(), 6u);
    std::map<std::string, Measured> measured;
    for (const std::string& s : styles) {
        measured[s] = Measure(s);
        EXPECT_GT(measured[s].turns, 2000) << s;
        EXPECT_GT(measured[s].bluff.n, 500) << s;
        EXPECT_GT(measured[s].raise.n, 400) << s;
    }
    for (auto a = measured.begin(); a != measured.end(); ++a) {
        for (auto b = std::next(a); b != measured.end(); ++b) {
            const double apart = std::max({Separation(a->second.bluff, b->second.bluff), Separation(a->second.raise, b->second.raise),
                                           Separation(a->second.fold, b->second.fold)});
            EXPECT_GE(apart, 4.0) << a->first << " and " << b->first << " play alike: bluffs " << a->second.bluff.p << " / "
                                  << b->second.bluff.p << ", raises " << a->second.raise.p << " / " << b->second.raise.p << ", declines "
                                  << a->second.fold.p << " / " << b->second.fold.p;
        }
    }
}

}  // namespace
}  // namespace ZQ::Sim
