// One ready report: the seat the client reported (-1 before seats exist), its user id and the
// synchronisation point it is ready for ("load", "deal:7", ...), so a late report of an earlier
// point never counts for a later one. Two reports are the same when every member is.
#pragma once

#include <string>

#include "core/json_fwd.h"

namespace ZQ::Multiplayer::Messages {

struct PlayerReady {
    int seatID = -1;
    std::string netUserID;
    std::string step;

    bool operator==(const PlayerReady&) const = default;
};
ZQ_JSON_RECORD(PlayerReady)

}  // namespace ZQ::Multiplayer::Messages
