/*
 * Keeps the set scores in step with the turns: a turn's score callback makes the set sum its turns
 * again from zero, so repeated notifications cannot count points twice.
 */
#include "engine/game_set.h"

#include "core/log.h"

namespace ZQ {

void GameSet::InitializeSet() {
    _turns.clear();
    _isSetCompleted = false;
    _teamAScore = 0;
    _teamBScore = 0;
}

void GameSet::NewTurn() {
    auto turn = std::make_shared<Turn>();
    // Captures the set's address, so the set must not move while its turns can still report.
    turn->CallbackUpdateTeamsScore.Add([this] { UpdateTeamsScore(); });
    _turns.push_back(std::move(turn));
}

void GameSet::RefreshTurn(Turn& turn) {
    if (!turn.CallbackUpdateTeamsScore.HasSubscribers()) turn.CallbackUpdateTeamsScore.Add([this] { UpdateTeamsScore(); });
}

void GameSet::UpdateTeamsScore() {
    int a = 0;
    int b = 0;
    for (const auto& t : _turns) {
        a += t->TeamAScore();
        b += t->TeamBScore();
    }
    _teamAScore = a;
    _teamBScore = b;
}

bool GameSet::IsGameSetFinished(int maxGameScore) {
    // Once finished, a set stays finished until InitializeSet.
    if (_isSetCompleted) return true;
    _isSetCompleted = _teamAScore >= maxGameScore || _teamBScore >= maxGameScore;
    return _isSetCompleted;
}

}  // namespace ZQ
