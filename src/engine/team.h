// A team: its name and the seats that play for it. The players belong to the game controller; the
// team only refers to them.
#pragma once

#include <vector>

#include "engine/match_enums.h"

namespace ZQ {

class Player;

class Team {
public:
    void SetID(TeamsName id) { _ID = id; }
    void AddPlayer(Player* player);
    bool HasPlayer(int seatId) const;
    bool Contains(const Player* player) const;

    TeamsName ID() const { return _ID; }
    const std::vector<Player*>& Players() const { return _players; }

private:
    TeamsName _ID = TeamsName::None;
    std::vector<Player*> _players;
};

}  // namespace ZQ
