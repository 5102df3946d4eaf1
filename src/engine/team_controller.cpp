/*
 * Builds teams A and B, finds the team of a seat or player, and passes a won turn to the handler
 * in callbackUpdateScore. OnInitializeTeams must run before players are added, because an add with
 * no teams is only logged and dropped.
 */
#include "engine/team_controller.h"

#include "core/log.h"
#include "engine/player.h"

namespace ZQ {

void TeamController::OnInitializeTeams() {
    // Drops the old teams with their player lists, so players must be added again after each call.
    _teams.clear();
    _teams.reserve(2);
    Team a;
    a.SetID(TeamsName::A);
    Team b;
    b.SetID(TeamsName::B);
    _teams.push_back(a);
    _teams.push_back(b);
}

void TeamController::AddPlayerOnTeam(int team, Player* player) {
    if (team < 0 || team >= static_cast<int>(_teams.size())) {
        Core::Log::Errorf("There is no team {} for player {}", team, player ? player->SeatId() : -1);
        return;
    }
    _teams[team].AddPlayer(player);
}

Team& TeamController::GetTeam(TeamsName teamName) {
    for (auto& t : _teams) {
        if (t.ID() == teamName) return t;
    }
    // No caller asks for a team that does not exist; fail loudly rather than hand out a stray team.
    Core::Log::Errorf("There is no team {}", ToString(teamName));
    // Static so the returned reference stays valid; every failed lookup shares this one object.
    static Team none;
    return none;
}

Team& TeamController::GetTeam(const Player& player) { return GetTeam(GetPlayerTeam(player)); }

TeamsName TeamController::GetPlayerTeam(int seatId) const {
    for (const auto& t : _teams) {
        if (t.HasPlayer(seatId)) return t.ID();
    }
    // A seat on neither team is reported as team A, so IsSameTeam pairs it with A's players.
    return TeamsName::A;
}

TeamsName TeamController::GetPlayerTeam(const Player& player) const {
    for (const auto& t : _teams) {
        if (t.Contains(&player)) return t.ID();
    }
    return TeamsName::A;
}

bool TeamController::IsSameTeam(int a, int b) const { return GetPlayerTeam(a) == GetPlayerTeam(b); }
bool TeamController::IsSameTeam(const Player& a, const Player& b) const { return GetPlayerTeam(a) == GetPlayerTeam(b); }

void TeamController::AddTeamScore(TeamsName team) {
    // The enum value doubles as the position in _teams, so it relies on the order set in
    // OnInitializeTeams.
    const int index = static_cast<int>(team);
    if (index < 0 || index >= static_cast<int>(_teams.size())) {
        Core::Log::Errorf("Cannot award a turn to team {}", ToString(team));
        return;
    }
    callbackUpdateScore.Raise(_teams[index]);
}

}  // namespace ZQ
