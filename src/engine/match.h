// The whole series of a match: all its sets, created up front, and the set being played. A match
// ends when one team has won more than half of its sets.
#pragma once

#include <memory>
#include <vector>

#include "engine/game_set.h"
#include "engine/match_enums.h"

namespace ZQ {

class Match {
public:
    void Initialize(int totalSets);
    void NewSet(bool updateSet);

    std::vector<std::shared_ptr<GameSet>>& Sets() { return _sets; }
    const std::vector<std::shared_ptr<GameSet>>& Sets() const { return _sets; }
    int CurrentSetIndex() const { return _currentSet; }
    GameSet* CurrentSet() const;
    bool MatchIsCompleted() const;
    TeamsName GetMatchWinner() const;

    std::vector<std::shared_ptr<GameSet>> _sets;
    int _currentSet = 0;
};

}  // namespace ZQ
