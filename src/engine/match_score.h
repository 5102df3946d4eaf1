// The score of a match as a value: the set points to reach, the number of sets, the set being played
// with its two scores, and the sets each team has won. A finished turn moves it on: the winner's
// points are added, a set ends once a team reaches the set points (the excess stays in the score),
// and the match ends once a team has won more than half of its sets. It counts as the dealer counts.
#pragma once

#include <array>

#include "engine/match_enums.h"

namespace ZQ {

struct TurnState;

struct MatchScore {
    int maxSetPoints = 12;
    int totalSets = 1;
    int setIndex = 0;
    std::array<int, 2> score{};    // the current set's, team A then team B
    std::array<int, 2> setsWon{};  // sets completed, by winner
    bool setOver = false;
    bool matchOver = false;

    static MatchScore Start(int maxSetPoints, int totalSets);
    // The score once a turn was awarded to `team` for `points`.
    MatchScore After(int team, int points) const;
    // The score once this finished turn was awarded.
    MatchScore After(const TurnState& finished) const;
    // The next set, 0 to 0, once the current one is over.
    MatchScore NextSet() const;
    // Who has won more sets: a set counts for B unless A leads it, an unplayed set too.
    TeamsName Winner() const;

    bool operator==(const MatchScore&) const = default;
};

}  // namespace ZQ
