// Keys and values of a room player's custom properties: the published profile and the status the
// room screen waits on after a match.
#pragma once

namespace ZQ::Multiplayer::Messages {

struct ZQPlayerProperties {
    static constexpr const char* PLAYER_PROFILE = "PlayerProfile";
    static constexpr const char* STATUS = "Status";
    static constexpr const char* STATUS_IN_ROOM = "In Room";
    static constexpr const char* STATUS_IN_GAME = "In Game";
};

}  // namespace ZQ::Multiplayer::Messages
