// A room as the lobby shows it (one per row, and what the create-room form yields) and the lobby's
// four filters. A listed room is private when the service shows a password for it: the service
// never hands the password out, only a marker in its place, so `Password` of a listed room is that
// marker and a private room is joined by sending the typed password with the join.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/game_setup.h"
#include "net/realtime_types.h"

namespace ZQ::Lobby {

enum class RoomStatus { Unlocked = 0, Locked = 1 };

struct RoomConfig {
    enum class Privacy { Private = 0, Public = 1 };

    Privacy privacy = Privacy::Public;
    std::string RoomName;
    std::string Password;
    bool ShowPasswordInsideRoom = false;
    int MaxPlayers = 2;
    int Players = 0;
    int SetCount = 1;
    DeckType Deck = DeckType::Clean;
    IronHandType IronHand = IronHandType::Visible;
    TableType Table = TableType::Classic;
    BotLevel Bots = BotLevel::Normal;  // who takes the seat of a player who leaves
    bool isLocked = false;

    bool operator==(const RoomConfig&) const = default;
};

// Four optional lists of accepted values; none means no restriction, an empty list lets nothing in.
struct LobbyRoomFilters {
    std::optional<std::vector<int>> TeamsOpt;
    std::optional<std::vector<int>> SetsOption;
    std::optional<std::vector<int>> DeckType;
    std::optional<std::vector<int>> RoomStatus;

    bool operator==(const LobbyRoomFilters&) const = default;
};

// The integer under a key of a room's properties, when it holds one.
std::optional<int> IntProperty(const Norvane::Multiplayer::Properties& props, const char* key);
// Whether the room shows a password (a private room).
bool HasPassword(const Norvane::Multiplayer::RoomInfo& room);
// Whether the room carries what the lobby needs to show it (its set count and deck).
bool IsShowable(const Norvane::Multiplayer::RoomInfo& room);
RoomConfig GetRoomConfig(const Norvane::Multiplayer::RoomInfo& room);

}  // namespace ZQ::Lobby
