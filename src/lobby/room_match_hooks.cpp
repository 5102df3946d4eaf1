/*
 * Holds the one set of room hooks, built on first use.
 */
#include "lobby/room_match_hooks.h"

namespace ZQ::Lobby {

RoomMatchHooks& RoomMatchHooks::Game() {
    static RoomMatchHooks hooks;
    return hooks;
}

}  // namespace ZQ::Lobby
