/*
 * Advances a match score by value: each step returns a changed copy, or an unchanged one when the
 * step does not apply. After closes a set, and NextSet must follow before more points count.
 */
#include "engine/match_score.h"

#include "engine/turn_state.h"

namespace ZQ {

MatchScore MatchScore::Start(int maxSetPoints, int totalSets) {
    MatchScore m;
    m.maxSetPoints = maxSetPoints;
    m.totalSets = totalSets;
    return m;
}

MatchScore MatchScore::After(int team, int points) const {
    MatchScore m = *this;
    if (m.setOver || m.matchOver || (team != 0 && team != 1)) return m;
    m.score[team] += points;
    // With 12 to reach, 11 plus 3 gives 14 and falls through to close the set.
    if (m.score[0] < maxSetPoints && m.score[1] < maxSetPoints) return m;
    m.setOver = true;
    ++m.setsWon[m.score[0] > m.score[1] ? 0 : 1];
    const double half = totalSets * 0.5;
    const int completed = m.setsWon[0] + m.setsWon[1];
    m.matchOver = completed > half && (m.setsWon[0] > half || m.setsWon[1] > half);
    return m;
}

MatchScore MatchScore::After(const TurnState& finished) const {
    if (finished.phase != TurnPhase::TurnOver) return *this;
    return After(finished.winner, finished.points);
}

MatchScore MatchScore::NextSet() const {
    if (!setOver || matchOver || setIndex + 1 >= totalSets) return *this;
    MatchScore m = *this;
    ++m.setIndex;
    m.score = {};
    m.setOver = false;
    return m;
}

TeamsName MatchScore::Winner() const {
    int a = setsWon[0];
    // A closed set is already in setsWon, so only an open one adds A's lead; counting both would
    // credit A twice.
    if (!setOver && score[0] > score[1]) ++a;
    const int b = totalSets - a;
    return b >= a ? TeamsName::B : TeamsName::A;
}

}  // namespace ZQ
