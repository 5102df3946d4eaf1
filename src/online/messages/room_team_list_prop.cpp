/*
 * Joins and edits the two team lists and gives them their JSON form.
 */
#include "core/json_record.h"
#include "online/messages/room_team_list_prop.h"

#include <algorithm>

namespace ZQ::Multiplayer::Messages {

std::vector<std::string> RoomTeamListProp::GetAllPlayers() const {
    std::vector<std::string> all = teamA;
    all.insert(all.end(), teamB.begin(), teamB.end());
    return all;
}

// Takes out one entry per call, searching team A first, so an id listed twice keeps its later
// entry.
bool RoomTeamListProp::RemovePlayer(const std::string& userId) {
    for (auto* team : {&teamA, &teamB}) {
        auto it = std::find(team->begin(), team->end(), userId);
        if (it != team->end()) {
            team->erase(it);
            return true;
        }
    }
    return false;
}

ZQ_JSON_DEFINE_FIELDS(RoomTeamListProp, teamA, teamB)

}  // namespace ZQ::Multiplayer::Messages
