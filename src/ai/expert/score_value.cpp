#include "ai/expert/score_value.h"

#include <algorithm>

namespace ZQ::Expert {
namespace {

// How often a turn ends at each ladder step when the step is open (a rough picture of real play:
// most turns go for the opening stake, a few climb high).
constexpr std::array<float, MAX_LADDER> STEP_SHARE{0.55f, 0.28f, 0.11f, 0.04f, 0.02f};
// The model of the rest of a set is coarse: near its end two scores can give the same chance of
// the set (at 10 to 2 and 10 to 4 alike the side on the hand of eleven is as far from its last
// hand). A point is still a point, so each one won or given away weighs this little besides, and
// of two choices equal by the chance the cheaper one wins: a hopeless hand of eleven is given up
// for the opening stake rather than played for the raised one.
constexpr float POINT_WEIGHT = 1e-5f;

}  // namespace

ScoreValue::ScoreValue(const TurnRules& rules, int totalSets)
    : _max(std::max(1, rules.MaxSetPoints())), _need(totalSets / 2 + 1), _set(_max * _max, 0.5f), _match((_need + 1) * (_need + 1), 0.5f) {
    const int v = rules.HandOf11Value();
    const int steps = std::max(1, rules.LadderSize());
    float shareTotal = 0.0f;
    for (int i = 0; i < steps; ++i) shareTotal += STEP_SHARE[i];
    auto at = [&](int a, int b) -> float {
        if (a >= _max) return 1.0f;
        if (b >= _max) return 0.0f;
        return _set[a * _max + b];
    };
    const int open = rules.Stake(0);
    const int raised = rules.Stake(std::min(1, steps - 1));
    // Scores only grow, so filling from the top down sees every later score first.
    for (int a = _max - 1; a >= 0; --a) {
        for (int b = _max - 1; b >= 0; --b) {
            float w = 0.0f;
            if (a == v && b == v) {
                w = 0.5f * at(a + open, b) + 0.5f * at(a, b + open);
            } else if (a == v) {
                const float play = 0.5f * at(a + raised, b) + 0.5f * at(a, b + raised);
                w = std::max(play, at(a, b + open));
            } else if (b == v) {
                const float play = 0.5f * at(a + raised, b) + 0.5f * at(a, b + raised);
                w = std::min(play, at(a + open, b));
            } else {
                for (int i = 0; i < steps; ++i) {
                    const int p = rules.Stake(i);
                    w += STEP_SHARE[i] / shareTotal * (0.5f * at(a + p, b) + 0.5f * at(a, b + p));
                }
            }
            _set[a * _max + b] = w;
        }
    }
    for (int s = _need; s >= 0; --s) {
        for (int o = _need; o >= 0; --o) {
            float m;
            if (s >= _need) m = 1.0f;
            else if (o >= _need) m = 0.0f;
            else m = 0.5f * _match[(s + 1) * (_need + 1) + o] + 0.5f * _match[s * (_need + 1) + o + 1];
            _match[s * (_need + 1) + o] = m;
        }
    }
}

float ScoreValue::SetChance(int us, int them) const {
    if (us >= _max) return 1.0f;
    if (them >= _max) return 0.0f;
    return _set[std::max(0, us) * _max + std::max(0, them)];
}

float ScoreValue::MatchChance(int setsUs, int setsThem) const {
    if (setsUs >= _need) return 1.0f;
    if (setsThem >= _need) return 0.0f;
    return _match[std::max(0, setsUs) * (_need + 1) + std::max(0, setsThem)];
}

float ScoreValue::AfterTurn(bool won, int points, int us, int them, int setsUs, int setsThem) const {
    if (won) us += points;
    else them += points;
    if (us >= _max) return MatchChance(setsUs + 1, setsThem);
    if (them >= _max) return MatchChance(setsUs, setsThem + 1);
    const float set = SetChance(us, them);
    return set * MatchChance(setsUs + 1, setsThem) + (1.0f - set) * MatchChance(setsUs, setsThem + 1);
}

TurnValues TurnValues::For(const TurnRules& rules, const ScoreValue& value, int us, int them, int setsUs, int setsThem) {
    TurnValues t;
    for (int i = 0; i < rules.LadderSize(); ++i) {
        const float points = POINT_WEIGHT * static_cast<float>(rules.Stake(i));
        t.win[i] = value.AfterTurn(true, rules.Stake(i), us, them, setsUs, setsThem) + points;
        t.lose[i] = value.AfterTurn(false, rules.Stake(i), us, them, setsUs, setsThem) - points;
    }
    return t;
}

}  // namespace ZQ::Expert
