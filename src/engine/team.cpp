/*
 * Keeps a team's players as plain pointers and tests membership by seat id or by object identity.
 */
#include "engine/team.h"

#include <algorithm>

#include "core/log.h"
#include "engine/player.h"

namespace ZQ {

void Team::AddPlayer(Player* player) {
    // Duplicates are judged by pointer, so two Player objects with the same seat id would both be
    // added.
    if (Contains(player)) {
        Core::Log::Infof("Player {} is already on this team", player->SeatId());
        return;
    }
    _players.push_back(player);
}

bool Team::HasPlayer(int seatId) const {
    return std::any_of(_players.begin(), _players.end(), [&](const Player* p) { return p->SeatId() == seatId; });
}

bool Team::Contains(const Player* player) const {
    return std::find(_players.begin(), _players.end(), player) != _players.end();
}

}  // namespace ZQ
