// What the points of a turn are worth at the current score: the chance of winning the match after
// the turn, from a small model of the rest of the set (each later turn an even contest for a stake
// drawn from how often each ladder step is reached, the hand of eleven played or declined at its
// best) and of the sets still to come. Near the end of a set the same points move this chance far
// more than at the start, so the expert bot risks and saves points the way the score calls for.
#pragma once

#include <array>
#include <vector>

#include "engine/turn_rules.h"

namespace ZQ::Expert {

class ScoreValue {
public:
    ScoreValue(const TurnRules& rules, int totalSets);

    // The chance that the team on `us` points wins the set against `them` (both below the set points).
    float SetChance(int us, int them) const;
    // The chance of winning the match from these sets won, before a set starts.
    float MatchChance(int setsUs, int setsThem) const;

    // The value for a team of its turn ending with the team (won true) or the other side taking
    // `points`, from set scores us/them and sets won.
    float AfterTurn(bool won, int points, int us, int them, int setsUs, int setsThem) const;

private:
    int _max;
    int _need;
    std::vector<float> _set;  // _max × _max
    std::vector<float> _match;
};

// A decision's table of outcomes: the value of the turn won or lost at each ladder step.
struct TurnValues {
    std::array<float, MAX_LADDER> win{};
    std::array<float, MAX_LADDER> lose{};

    static TurnValues For(const TurnRules& rules, const ScoreValue& value, int us, int them, int setsUs, int setsThem);
};

}  // namespace ZQ::Expert
