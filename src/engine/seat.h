// The object of one seat at the table: its name ("Player 2"), its id, and the Player model attached
// to it. The game controller owns seats; a seat's controller attaches the Player when it starts.
#pragma once

#include <memory>
#include <string>

#include "engine/player.h"

namespace ZQ {

struct Seat {
    std::string name;
    int id = 0;
    std::unique_ptr<ZQ::Player> player;
};

}  // namespace ZQ
