// One deal: three rounds, the stake with its position on the ladder, which team challenged last,
// and the points each team won once the turn was awarded.
#pragma once

#include <memory>
#include <vector>

#include "core/event.h"
#include "engine/match_enums.h"
#include "engine/round.h"

namespace ZQ {

class GameSettings;
class Team;
class TeamController;

class Turn : public std::enable_shared_from_this<Turn> {
public:
    void Initialize(TeamController& teamController, const GameSettings& settings);
    void UpdateCallback(TeamController& teamController);
    void SetTrucoChallenge(TeamsName team);
    void SetTruco();
    void UpdateTeamScore(const Team& victoryTeam);

    bool TurnIsCompleted() const { return _turnIsCompleted; }
    int TurnPoints() const { return _turnPoints; }
    int TeamAScore() const { return _teamAPoints; }
    int TeamBScore() const { return _teamBPoints; }
    std::vector<std::shared_ptr<Round>>& Rounds() { return _rounds; }
    const std::vector<std::shared_ptr<Round>>& Rounds() const { return _rounds; }
    ZQ::TrucoState GetTrucoState() const { return _trucoState; }
    int TrucoPointIndex() const { return _trucoPointIndex; }
    const std::vector<int>& TrucoPoints() const { return _trucoPoints; }

    Core::Event<> CallbackUpdateTeamsScore;

    // The turn's state, public so a whole turn can be copied to another client and back.
    bool _turnIsCompleted = false;
    int _turnPoints = 0;
    int _teamAPoints = 0;
    int _teamBPoints = 0;
    std::vector<std::shared_ptr<Round>> _rounds;
    ZQ::TrucoState _trucoState = ZQ::TrucoState::None;
    int _trucoPointIndex = 0;
    std::vector<int> _trucoPoints;
};

}  // namespace ZQ
