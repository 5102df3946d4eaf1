// What a player asks of the room's master before a match: one of the host's tools. The master
// carries a request out only when the player who raised it (as the server stamped it) is the room's
// host, and only between matches. Members are written in the order they are declared.
#pragma once

#include <string>

#include "core/json_fwd.h"

namespace ZQ::Multiplayer::Messages {

struct ZQRoomHostActions {
    // `target` to the other team.
    static constexpr const char* MOVE = "move";
    // `target` and `other` change places.
    static constexpr const char* SWAP = "swap";
    // `target` leaves the room and may not come back to it for a while.
    static constexpr const char* REMOVE = "remove";
    // `target` becomes the room's host.
    static constexpr const char* HAND_ON = "host";
    // The room takes no newcomers while `locked`.
    static constexpr const char* LOCK = "lock";
    // The match starts now, bots in the seats nobody holds.
    static constexpr const char* START = "start";
};

struct ZQ_RoomHostActionRequest {
    std::string action;
    std::string target;
    std::string other;
    bool locked = false;
};
ZQ_JSON_RECORD(ZQ_RoomHostActionRequest)

inline ZQ_RoomHostActionRequest HostActionOf(std::string action, std::string target = {}, std::string other = {}, bool locked = false) {
    return {std::move(action), std::move(target), std::move(other), locked};
}

}  // namespace ZQ::Multiplayer::Messages
