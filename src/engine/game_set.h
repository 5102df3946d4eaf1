// One set: its turns (the last is the current one) and the two set scores, which are always the sums
// of the turns' points and never written directly.
#pragma once

#include <memory>
#include <vector>

#include "engine/match_enums.h"
#include "engine/turn.h"

namespace ZQ {

class GameSet {
public:
    void InitializeSet();
    void NewTurn();
    // Re-subscribes to a turn rebuilt from a copy, unless it already has a subscriber.
    void RefreshTurn(Turn& turn);
    void UpdateTeamsScore();
    bool IsGameSetFinished(int maxGameScore);

    bool IsSetCompleted() const { return _isSetCompleted; }
    void SetCompleted() { _isSetCompleted = true; }
    int Team_A_Score() const { return _teamAScore; }
    int Team_B_Score() const { return _teamBScore; }
    Turn* CurrentTurn() const { return _turns.empty() ? nullptr : _turns.back().get(); }
    TeamsName CurrentWinner() const { return _teamBScore >= _teamAScore ? TeamsName::B : TeamsName::A; }
    const std::vector<std::shared_ptr<Turn>>& Turns() const { return _turns; }

    bool _isSetCompleted = false;
    int _teamAScore = 0;
    int _teamBScore = 0;
    std::vector<std::shared_ptr<Turn>> _turns;
};

}  // namespace ZQ
