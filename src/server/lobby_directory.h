// Lobbies: who is in which lobby, the rooms each lobby lists (a summary the room's shard sends at
// every change), the room-list updates flushed to members, quick-play candidates, and the lobby
// statistics with the connections that watch them. Safe from any shard (one lock); everything it
// sends goes out after the lock is released.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/console_views.h"
#include "server/peer.h"
#include "server/server_settings.h"

namespace ZQ::Server {

struct RoomSlot;

// What a lobby knows of one of its rooms.
struct RoomSummary {
    std::shared_ptr<RoomSlot> slot;
    std::string name, lobby;
    uint64_t sequence = 0;
    int maxPlayers = 0, slots = 0, active = 0;
    bool isOpen = true, isVisible = true;
    nlohmann::json props = nlohmann::json::object();  // every property, the password as its marker
    std::string password;
    std::string listEntry;  // the room as the lobby list shows it, as JSON text
    std::vector<std::string> activeUsers;  // user ids of its active members
    std::string node, url;  // in a cluster, the node a room of another node lives on; empty for this node's rooms

    // Whether quick play with these wishes may join it (its state as last summarised).
    bool Candidate(const nlohmann::json& expected, long long maxPlayersWanted) const;
};

// Told of every change to this node's own rooms (a cluster shares them). Called under the
// directory's lock: an observer only takes note and never calls back.
class LobbyObserver {
public:
    virtual ~LobbyObserver() = default;
    virtual void LocalRoomChanged(const RoomSummary& room) = 0;
    virtual void LocalRoomRemoved(const std::string& lobby, const std::string& name) = 0;
};

// A room of another node that quick play may try.
struct RemoteCandidate {
    std::string name, node, url;
};

class LobbyDirectory {
public:
    explicit LobbyDirectory(const ServerSettings& settings) : _settings(settings) {}

    // Joins (leaving any earlier lobby of this connection) and sends joinedLobby and the whole list.
    void Join(uint64_t connection, const PeerPtr& peer, const std::string& lobby);
    // Leaves the lobby the connection is in, if any; false when it was in none.
    bool Leave(uint64_t connection);

    void UpdateRoom(RoomSummary summary);
    void RemoveRoom(const std::string& lobby, uint64_t sequence, const std::string& name);
    // Rooms of this node quick play may try, oldest first.
    std::vector<std::shared_ptr<RoomSlot>> Candidates(const std::string& lobby, const nlohmann::json& expected,
                                                      long long maxPlayers) const;
    // In a cluster: the oldest room of another node quick play may try, if any.
    std::optional<RemoteCandidate> FirstRemoteCandidate(const std::string& lobby, const nlohmann::json& expected,
                                                        long long maxPlayers) const;

    // In a cluster: what the other nodes hold besides their rooms (their connected users and
    // lobby members), counted in the statistics; and this node's lobby members, to share.
    void SetObserver(LobbyObserver* observer) { std::lock_guard lock(_mutex); _observer = observer; }
    void SetRemotePresence(int online, std::map<std::string, int> lobbyMembers);
    std::map<std::string, int> LobbyMembers() const;

    // Connections that get lobby statistics (they asked, and are not in a room).
    void Watch(uint64_t connection, const PeerPtr& peer);
    void Unwatch(uint64_t connection);
    // The statistics, to one connection now.
    void SendStatistics(const PeerPtr& peer, int online);
    void Touch() { std::lock_guard lock(_mutex); _statisticsDirty = true; }

    // Sends the room changes gathered since the last flush, and the statistics when they changed
    // (or always, with `periodic`).
    void Flush(int online, bool periodic);

    // Active players in this node's own rooms.
    int PlayersInRooms() const;
    // Every lobby with its members, rooms and players, for the console.
    std::vector<LobbyView> Views() const;

private:
    struct Lobby {
        std::map<uint64_t, PeerPtr> members;         // by connection
        std::map<uint64_t, RoomSummary> rooms;       // by creation order
        std::unordered_map<std::string, uint64_t> sequenceOf;
        std::set<std::string> dirty;                 // room names to resend (or report removed)
        int activePlayers = 0;                       // in its rooms
    };
    std::string StatisticsText(int online) const;
    void DropIfEmpty(const std::string& name);

    const ServerSettings& _settings;
    mutable std::mutex _mutex;
    std::map<std::string, Lobby> _lobbies;
    std::unordered_map<uint64_t, std::string> _lobbyOf;  // connection to lobby
    std::map<uint64_t, PeerPtr> _watchers;
    LobbyObserver* _observer = nullptr;
    int _remoteOnline = 0;
    std::map<std::string, int> _remoteMembers;
    int _rooms = 0, _playersInRooms = 0, _localPlayersInRooms = 0;  // the first two count the cluster's rooms too
    bool _statisticsDirty = true;
    std::string _lastStatistics;
};

}  // namespace ZQ::Server
