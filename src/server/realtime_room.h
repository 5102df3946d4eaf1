// A room of the realtime service: its options, custom properties, members with actor numbers and
// the master client. Pure bookkeeping: the service decides who may change what and sends the news.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/peer.h"

namespace ZQ::Server {

struct UserRecord;

// Bytes of a property table as it travels: every key and every value as JSON text.
std::size_t PropsBytes(const nlohmann::json& props);
// Whether every wished property is the room's (a wished password compared against the held one).
bool PropsMatch(const nlohmann::json& props, const std::string& password, const nlohmann::json& wished);

// What the lobby and the members see instead of a private room's password.
inline constexpr const char* PASSWORD_KEY = "Password";
inline constexpr const char* PASSWORD_MARKER = "*****";

struct RoomMember {
    int actor = 0;
    std::string userId;
    std::string nickname;
    nlohmann::json props = nlohmann::json::object();
    bool inactive = false;
    std::chrono::steady_clock::time_point expires{};  // while inactive
    PeerPtr peer;             // the member's connection while active
    uint64_t connection = 0;  // its id: a request from an older connection of this user is stale
    std::shared_ptr<UserRecord> user;
    // The server's own member of a room whose table it holds: the master for good, never listed
    // among the players, never counted with them, never inactive.
    bool host = false;
};

class RoomHost;

struct RoomOptions {
    int maxPlayers = 0;  // 0: no limit other than the server's
    bool isOpen = true;
    bool isVisible = true;
    int playerTtlMs = 0;
    int emptyRoomTtlMs = 0;
    bool publishUserId = true;
    nlohmann::json props = nlohmann::json::object();
    std::vector<std::string> lobbyProps;
    std::vector<std::string> masterOnlyProps;  // keys only the master client may write
};

class Room {
public:
    Room(std::string name, std::string lobby, uint64_t sequence, RoomOptions options);

    const std::string& Name() const { return _name; }
    const std::string& Lobby() const { return _lobby; }
    uint64_t Sequence() const { return _sequence; }
    RoomOptions& Options() { return _options; }
    const RoomOptions& Options() const { return _options; }
    const std::string& Password() const { return _password; }
    int Master() const { return _master; }
    void SetMaster(int actor) { _master = actor; }

    // Merges changed properties (a null value removes a key); the password is kept aside and
    // the stored value becomes the marker. Returns the change as members should see it.
    nlohmann::json MergeProps(const nlohmann::json& changes);
    // Keys and bytes (keys and values as JSON text) the room would hold after the merge, to
    // enforce limits before applying.
    struct PropsSize {
        std::size_t count = 0, bytes = 0;
    };
    PropsSize SizeAfter(const nlohmann::json& changes) const;

    RoomMember& Add(const std::string& userId, const std::string& nickname, const nlohmann::json& props);
    // The host member (once, before any player): it becomes the master.
    RoomMember& AddHost(const std::string& userId, const std::string& nickname);
    // The host member's actor, 0 in a room without one.
    int HostActor() const { return _hostActor; }
    // What runs the host member; the room keeps it for its own life.
    std::shared_ptr<RoomHost> host;
    void Remove(int actor);
    RoomMember* Find(int actor);
    RoomMember* FindUser(const std::string& userId);
    const RoomMember* FindUser(const std::string& userId) const;
    std::map<int, RoomMember>& Members() { return _members; }
    const std::map<int, RoomMember>& Members() const { return _members; }
    // Players only: the host is not one.
    int ActiveCount() const;
    int SlotCount() const { return static_cast<int>(_members.size()) - (_hostActor != 0 ? 1 : 0); }
    bool IsFull() const { return _options.maxPlayers > 0 && SlotCount() >= _options.maxPlayers; }
    // The active player with the lowest actor number, or 0 when nobody is active.
    int FirstActive() const;

    nlohmann::json MemberJson(const RoomMember& m) const;
    nlohmann::json StateJson() const;
    nlohmann::json ListEntry() const;  // what a lobby member sees
    bool IsMasterOnly(const std::string& key) const;
    // Whether `props` all match (the password compared against the held one).
    bool Matches(const nlohmann::json& props) const;

    // Players the master removed, each kept out until its time.
    void Block(const std::string& userId, std::chrono::steady_clock::time_point until) { _blocked[userId] = until; }
    bool Blocked(const std::string& userId, std::chrono::steady_clock::time_point now) const;

    std::chrono::steady_clock::time_point emptySince{};
    const std::chrono::steady_clock::time_point created = std::chrono::steady_clock::now();

private:
    std::string _name;
    std::string _lobby;
    uint64_t _sequence;
    RoomOptions _options;
    std::string _password;
    int _master = 0;
    int _hostActor = 0;
    int _nextActor = 1;
    std::map<int, RoomMember> _members;
    std::map<std::string, std::chrono::steady_clock::time_point> _blocked;
};

}  // namespace ZQ::Server
