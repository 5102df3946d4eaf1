// The online match this player is in, kept across launches so that a player whose game closed in
// the middle of a match can come back to the seat a bot is holding: who the player is on the
// server (the user id, and the token that proves it, kept only in the preferences file, which only
// the player's own account may read), the room and its game form. Saved as the match starts;
// dropped when the player leaves the match, plays again, or the server no longer knows that
// identity.
#pragma once

#include <optional>
#include <string>

#include "core/json_fwd.h"

namespace ZQ::Lobby {

struct MatchInProgress {
    static constexpr const char* KEY = "Online_MatchInProgress";

    std::string userId;
    std::string token;
    std::string room;
    int form = 0;  // GameMode

    static std::optional<MatchInProgress> Load();
    static void Save(const MatchInProgress& match);
    static void Clear();
    // Whether the kept match is in the room of that name.
    static bool In(const std::string& roomName);
};

ZQ_JSON_RECORD(MatchInProgress)

}  // namespace ZQ::Lobby
