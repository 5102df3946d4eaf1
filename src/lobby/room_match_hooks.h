// Where the room hands over to the online match, which lives elsewhere: the program's wiring
// connects these to the match network controller and the online table. StartMatch runs on every
// client when the start signal is accepted, after the room has locked itself (master), registered
// the room's settings as the match's, marked this player "In Game" and let go of its listeners: it
// creates the match network controller, initialises it with the room's capacity and team list and
// opens the online table. When the room screen opens it asks FinishedMatchTeams whether a match is
// just over (its team list, so the room waits for everyone to come back) and then DisposeMatch.
// RejoinMatch runs when the lobby joins again the room of a match this player had to leave without
// meaning to (the game closed): the room's settings are the match's and the player is "In Game";
// it opens that match as a returning player, who gets the seat back from the bot holding it.
#pragma once

#include <functional>
#include <optional>

#include "online/messages/room_team_list_prop.h"

namespace ZQ::Lobby {

struct RoomMatchHooks {
    using StartMatchHook = std::function<void(int roomCapacity, const Multiplayer::Messages::RoomTeamListProp& roomTeamList)>;

    StartMatchHook StartMatch;
    StartMatchHook RejoinMatch;
    std::function<std::optional<Multiplayer::Messages::RoomTeamListProp>()> FinishedMatchTeams;
    std::function<void()> DisposeMatch;

    // The program's hooks (empty until the wiring sets them).
    static RoomMatchHooks& Game();
};

}  // namespace ZQ::Lobby
