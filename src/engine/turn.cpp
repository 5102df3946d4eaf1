/*
 * Tracks the stake and score of one deal. Initialize sets the first stake and registers the turn
 * with the team controller, SetTruco climbs the ladder, and the controller's callback ends in
 * UpdateTeamScore, which awards the current stake.
 */
#include "engine/turn.h"

#include "core/log.h"
#include "engine/game_settings.h"
#include "engine/team_controller.h"

namespace ZQ {

void Turn::Initialize(TeamController& teamController, const GameSettings& settings) {
    _trucoPoints = settings.TrucoPoints();
    _trucoPointIndex = 0;
    _turnPoints = _trucoPoints.empty() ? 0 : _trucoPoints[0];
    UpdateCallback(teamController);
    _trucoState = ZQ::TrucoState::None;
    _rounds.clear();
    _rounds.reserve(3);
    for (int i = 0; i < 3; ++i) _rounds.push_back(std::make_shared<Round>());
}

void Turn::UpdateCallback(TeamController& teamController) {
    // A weak pointer keeps the stored callback from prolonging the turn's life. The turn must
    // already be owned by a shared_ptr, or lock() fails and the score is dropped.
    std::weak_ptr<Turn> self = weak_from_this();
    teamController.callbackUpdateScore.Set([self](const Team& team) {
        if (auto turn = self.lock()) turn->UpdateTeamScore(team);
    });
}

void Turn::SetTrucoChallenge(TeamsName team) {
    _trucoState = team == TeamsName::B ? ZQ::TrucoState::TeamB_Asked : ZQ::TrucoState::TeamA_Asked;
}

void Turn::SetTruco() {
    // With a ladder of four stakes, index 3 is the top: 3 + 1 >= 4 leaves the stake unchanged.
    if (_trucoPointIndex + 1 >= static_cast<int>(_trucoPoints.size())) {
        // Never reached through the rules; kept from corrupting the stake if a caller slips.
        Core::Log::Error("The stake is already at the top of the ladder");
        return;
    }
    _trucoPointIndex += 1;
    _turnPoints = _trucoPoints[_trucoPointIndex];
}

void Turn::UpdateTeamScore(const Team& victoryTeam) {
    if (victoryTeam.ID() == TeamsName::B) _teamBPoints += _turnPoints;
    else if (victoryTeam.ID() == TeamsName::A) _teamAPoints += _turnPoints;
    // Set before the event is raised, so listeners see the turn completed with its points added.
    _turnIsCompleted = true;
    CallbackUpdateTeamsScore.Raise();
}

}  // namespace ZQ
