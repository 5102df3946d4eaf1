// Maps seats to the two teams (index 0 is team A, index 1 team B) and routes a turn's points to the
// current turn, which points callbackUpdateScore at itself when it starts.
#pragma once

#include <vector>

#include "core/event.h"
#include "engine/match_enums.h"
#include "engine/team.h"

namespace ZQ {

class Player;

class TeamController {
public:
    void OnInitializeTeams();
    void AddPlayerOnTeam(int team, Player* player);
    Team& GetTeam(TeamsName teamName);
    Team& GetTeam(const Player& player);
    TeamsName GetPlayerTeam(int seatId) const;
    TeamsName GetPlayerTeam(const Player& player) const;
    bool IsSameTeam(int playerSeatIdA, int playerSeatIdB) const;
    bool IsSameTeam(const Player& a, const Player& b) const;
    void AddTeamScore(TeamsName team);

    const std::vector<Team>& Teams() const { return _teams; }

    Core::SetEvent<const Team&> callbackUpdateScore;

private:
    std::vector<Team> _teams;
};

}  // namespace ZQ
