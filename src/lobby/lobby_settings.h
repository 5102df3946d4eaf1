// The timings and sizes of the lobby and the room: the room's start countdown, the connection
// policy (attempts and the pause between them), how often the room looks for players coming back
// from a match, the rooms per page, how long timed messages stay and who deals the rooms it makes. Compiled-in defaults, which the
// resource "Settings/Lobby Settings" and then $QUILLO_LOBBY_SETTINGS (the same JSON object as text)
// may override; tests set them directly.
#pragma once

#include "core/json_fwd.h"

namespace ZQ::Lobby {

struct LobbySettings {
    int timeToAutoStart = 10;
    int connectAttempts = 10;
    float connectIntervalSeconds = 1.0f;
    float returnCheckSeconds = 1.0f;
    int roomsPerPage = 3;
    float messageSeconds = 3.0f;
    // Rooms this player makes (by the create form or quick play) are dealt by the server, which
    // holds their table; false: by the master player's client. Quick play joins only rooms dealt
    // the way it would make one.
    bool serverDealt = true;

    static LobbySettings& Current();
    static void Reload();
};

ZQ_JSON_RECORD(LobbySettings)

}  // namespace ZQ::Lobby
