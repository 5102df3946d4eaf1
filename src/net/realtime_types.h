// The values the realtime client hands to the game: states, disconnect causes, room players, rooms,
// lobby entries and events. Property tables are JSON objects (key to any JSON value).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"

namespace Norvane::Multiplayer {

using Properties = ZQ::Core::Json;

enum class ClientState { PeerCreated, Connecting, ConnectedToMaster, JoinedLobby, Joined, Disconnecting, Disconnected };

enum class DisconnectCause {
    None,
    DisconnectByClientLogic,
    DisconnectByServerLogic,
    ServerTimeout,
    ClientTimeout,
    Exception,
    ExceptionOnConnect,
    InvalidAuthentication,
    InvalidRegion,
    MaxCcuReached,
};

enum class ReceiverGroup : uint8_t { Others = 0, All = 1, MasterClient = 2 };

const char* ToString(ClientState state);
const char* ToString(DisconnectCause cause);

// Applies a change set to a property table: each key takes its new value, and a null removes it.
void MergeProperties(Properties& target, const Properties& changes);

// A message of a server as a JSON object: nothing (and a warning naming `from`) when it is not one,
// or when an object in it has more than Protocol::MAX_OBJECT_MEMBERS members, so no server, nor a
// peer it relays, makes a client read a huge object.
std::optional<Properties> ReadServerMessage(std::string_view text, std::string_view from);

struct Player {
    int ActorNumber = 0;
    std::string UserId;
    std::string NickName;
    bool IsMasterClient = false;
    bool IsInactive = false;
    bool IsLocal = false;
    Properties CustomProperties = Properties::object();
};

// A room as the lobby lists it; RemovedFromList marks an entry that left the list.
struct RoomInfo {
    std::string Name;
    int MaxPlayers = 0;
    int PlayerCount = 0;
    bool IsOpen = true;
    bool RemovedFromList = false;
    Properties CustomProperties = Properties::object();
    // The lobby's cache numbers its rooms as it first hears of them (the lobby lists its rooms
    // oldest first, then each new one as it opens): the higher, the newer. 0 outside the cache.
    std::uint64_t ListedOrder = 0;
};

struct TypedLobbyInfo {
    std::string Name;
    int PlayerCount = 0;
    int RoomCount = 0;
};

struct RoomOptions {
    int MaxPlayers = 0;  // 0: the server's largest
    bool IsOpen = true;
    bool IsVisible = true;
    int PlayerTtl = 0;     // milliseconds an inactive player keeps its place; -1 the server's longest
    int EmptyRoomTtl = 0;  // milliseconds an empty room is kept
    bool PublishUserId = true;
    Properties CustomRoomProperties = Properties::object();
    std::vector<std::string> CustomRoomPropertiesForLobby;
    // Keys only the room's master client may write; another member's write touching one is
    // refused whole ("not-master").
    std::vector<std::string> MasterOnlyProperties;
};

// The room the client is in.
struct Room {
    std::string Name;
    std::string Lobby;
    int MaxPlayers = 0;
    bool IsOpen = true;
    bool IsVisible = true;
    int PlayerTtl = 0;
    int EmptyRoomTtl = 0;
    int MasterClientId = 0;
    Properties CustomProperties = Properties::object();
    std::vector<std::string> PropertiesListedInLobby;
    std::vector<std::string> MasterOnlyProperties;
    std::map<int, Player> Players;
    // In a room whose table the server holds: the server's own member, the master for good. It
    // holds no seat and is never among the players, nor counted with them.
    std::optional<Player> Host;

    // A player, or the host, by actor number.
    const Player* GetPlayer(int actorNumber) const;
    bool HeldByServer() const { return Host.has_value(); }
    int PlayerCount() const { return static_cast<int>(Players.size()); }
};

struct EventData {
    uint8_t Code = 0;
    Properties CustomData = Properties::object();
    int Sender = 0;  // actor number stamped by the server: who really raised it
};

// Who the client is to the service. The token is issued with the user id at the first connect and
// must be shown again to reconnect and rejoin as that user.
struct AuthenticationValues {
    std::string UserId;
    std::string Token;
};

}  // namespace Norvane::Multiplayer
