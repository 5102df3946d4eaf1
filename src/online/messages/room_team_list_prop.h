// The user ids of both teams as the room screen keeps them, published as the room property
// "Teams" and sent with the game set-up event.
#pragma once

#include <string>
#include <vector>

#include "core/json_fwd.h"

namespace ZQ::Multiplayer::Messages {

class RoomTeamListProp {
public:
    std::vector<std::string> teamA;
    std::vector<std::string> teamB;

    int TotalPlayers() const { return static_cast<int>(teamA.size() + teamB.size()); }
    // Team A followed by team B.
    std::vector<std::string> GetAllPlayers() const;
    // Removes the id from the first list that holds it; false when neither does.
    bool RemovePlayer(const std::string& userId);

    bool operator==(const RoomTeamListProp&) const = default;
};
ZQ_JSON_RECORD(RoomTeamListProp)

}  // namespace ZQ::Multiplayer::Messages
