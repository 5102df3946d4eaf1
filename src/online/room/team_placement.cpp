/*
 * Works on id lists the caller owns and keeps no state of its own. AddPlayer looks the player up,
 * picks a team and checks for room before it appends, so a refusal leaves the lists untouched.
 */
#include "online/room/team_placement.h"

#include <algorithm>

namespace ZQ::Multiplayer {

using Messages::RoomTeamListProp;

namespace {
std::vector<std::string>& Members(RoomTeamListProp& list, TeamsName team) { return team == TeamsName::B ? list.teamB : list.teamA; }
const std::vector<std::string>& Members(const RoomTeamListProp& list, TeamsName team) {
    return team == TeamsName::B ? list.teamB : list.teamA;
}
bool Holds(const std::vector<std::string>& team, const std::string& id) { return std::find(team.begin(), team.end(), id) != team.end(); }
}  // namespace

bool TeamPlacement::TeamIsFull(const RoomTeamListProp& list, TeamsName team, int roomCapacity) {
    // Integer division drops an odd seat: capacity 5 gives two places a team, and capacity 1 gives
    // none.
    return static_cast<int>(Members(list, team).size()) >= roomCapacity / 2;
}

std::optional<TeamsName> TeamPlacement::TeamOf(const RoomTeamListProp& list, const std::string& userId) {
    if (Holds(list.teamA, userId)) return TeamsName::A;
    if (Holds(list.teamB, userId)) return TeamsName::B;
    return std::nullopt;
}

std::optional<TeamsName> TeamPlacement::AddPlayer(RoomTeamListProp& list, const std::string& userId, int roomCapacity,
                                                  std::optional<TeamsName> wanted) {
    // A listed player stays put, even when asking for the other team.
    if (auto already = TeamOf(list, userId)) return already;
    TeamsName team = wanted.value_or(list.teamB.size() < list.teamA.size() ? TeamsName::B : TeamsName::A);
    // Members takes any value but B as team A, so other values must stop here.
    if (team != TeamsName::A && team != TeamsName::B) return std::nullopt;
    if (TeamIsFull(list, team, roomCapacity)) return std::nullopt;
    Members(list, team).push_back(userId);
    return team;
}

}  // namespace ZQ::Multiplayer
