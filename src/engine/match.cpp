/*
 * Builds the list of sets once, then moves an index through it as sets are started. Initialize
 * must run first, because until then CurrentSet yields null. Set wins are recounted from the sets'
 * own scores on each query.
 */
#include "engine/match.h"

#include "core/log.h"

namespace ZQ {

void Match::Initialize(int totalSets) {
    // A room's or a file's count of no sets would leave the first deal without a set to play in.
    if (totalSets < 1) {
        Core::Log::Errorf("A match of {} sets cannot be played; it is played as one set", totalSets);
        totalSets = 1;
    }
    _currentSet = 0;
    _sets.clear();
    for (int i = 0; i < totalSets; ++i) _sets.push_back(std::make_shared<GameSet>());
}

void Match::NewSet(bool updateSet) {
    if (updateSet) _currentSet += 1;
    // Past the end, the index returns to the last set, which is not initialized again.
    if (_currentSet >= static_cast<int>(_sets.size())) {
        Core::Log::Errorf("Set {} does not exist in a match of {} sets", _currentSet, _sets.size());
        _currentSet = static_cast<int>(_sets.size()) - 1;
        return;
    }
    CurrentSet()->InitializeSet();
}

GameSet* Match::CurrentSet() const {
    if (_currentSet < 0 || _currentSet >= static_cast<int>(_sets.size())) return nullptr;
    return _sets[_currentSet].get();
}

bool Match::MatchIsCompleted() const {
    const double half = _sets.size() * 0.5;
    int completed = 0;
    int wonA = 0;
    int wonB = 0;
    for (const auto& s : _sets) {
        if (!s->IsSetCompleted()) continue;
        ++completed;
        // Equal scores in a completed set count for B.
        if (s->Team_A_Score() > s->Team_B_Score()) ++wonA;
        else ++wonB;
    }
    // With 3 sets half is 1.5, so one completed set cannot decide the match, while two won by the
    // same team do.
    if (completed <= half) return false;
    return wonA > half || wonB > half;
}

TeamsName Match::GetMatchWinner() const {
    int a = 0;
    int b = 0;
    for (const auto& s : _sets) {
        if (s->Team_A_Score() > s->Team_B_Score()) ++a;
        else ++b;
    }
    return b >= a ? TeamsName::B : TeamsName::A;
}

}  // namespace ZQ
