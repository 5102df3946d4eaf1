// Where a player goes in the room's two teams. A newcomer joins the smaller team (team A on a tie);
// a player asking for a team gets it unless it is full. Each team holds half the room's seats; a
// player already listed is never listed twice.
#pragma once

#include <optional>
#include <string>

#include "engine/match_enums.h"
#include "online/messages/room_team_list_prop.h"

namespace ZQ::Multiplayer {

class TeamPlacement {
public:
    // The team the player was put in; nothing when the chosen team is full (the list is unchanged).
    // `wanted` empty: the automatic choice.
    static std::optional<TeamsName> AddPlayer(Messages::RoomTeamListProp& list, const std::string& userId,
                                              int roomCapacity, std::optional<TeamsName> wanted = std::nullopt);
    static bool TeamIsFull(const Messages::RoomTeamListProp& list, TeamsName team, int roomCapacity);
    // The team listing the id; nothing when neither does.
    static std::optional<TeamsName> TeamOf(const Messages::RoomTeamListProp& list, const std::string& userId);
};

}  // namespace ZQ::Multiplayer
