// One ready report: the seat the client reported (-1 before seats exist) and its user id. Two
// reports are the same when both members are.
#pragma once

#include <string>

#include "core/json_record.h"

namespace ZQ::Multiplayer::Messages {

struct PlayerReady {
    int seatID = -1;
    std::string photonID;

    bool operator==(const PlayerReady&) const = default;
};
ZQ_JSON_FIELDS(PlayerReady, seatID, photonID)

}  // namespace ZQ::Multiplayer::Messages
