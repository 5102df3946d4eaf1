// This server as one node of a cluster on Redis. Two threads of its own, each with a blocking
// Redis connection: a worker that registers the node with an expiring heartbeat, writes this
// node's rooms and chat lines and reads the other nodes' registrations, and a subscriber that
// hears the other nodes' room changes and chat lines as they happen. The event loops never wait
// on Redis: they only take note (LobbyObserver, ChatRelay) or read what the threads learnt
// (ClusterDirectory). While Redis is away every room here goes on; nothing crosses nodes, and
// when it is back the node writes its rooms again and reads everyone else's.
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/chat_service.h"
#include "server/cluster/redis_connection.h"
#include "server/cluster/token_seal.h"
#include "server/cluster_directory.h"
#include "server/lobby_directory.h"
#include "server/server_settings.h"

namespace ZQ::Server {

// What this node tells the others about its load.
struct NodeLoad {
    int online = 0, rooms = 0;
    bool full = false;  // takes no new room
};

class ClusterNode : public ClusterDirectory, public LobbyObserver, public ChatRelay {
public:
    explicit ClusterNode(const ServerSettings& settings);
    ~ClusterNode() override;

    // Checks the cluster settings and reads the secret; false with the reason.
    bool Configure(std::string& error);
    const TokenSeal& Seal() const { return *_seal; }
    void Attach(LobbyDirectory& lobbies, ChatService& chat, std::function<NodeLoad()> load);
    void Start();
    // Leaves the cluster (its registration and rooms go at once) and stops the threads.
    void Stop();

    // ClusterDirectory.
    const std::string& NodeId() const override { return _settings.nodeId; }
    bool Reachable() const override;
    std::optional<NodeAddress> RoomNode(const std::string& room) const override;
    std::optional<NodeAddress> NodeForNewRoom() const override;
    void ClaimName(const std::string& room, std::function<void(bool)> done) override;
    void ReleaseName(const std::string& room) override;

    // The other nodes seen alive, as they last told of themselves (for the operator's console).
    std::vector<ClusterNodeView> OtherNodes() const;
    // The other nodes' rooms, for the chat's room channels.
    bool RemoteRoomExists(const std::string& room) const;
    bool RemoteActiveMember(const std::string& room, const std::string& userId) const;

    // LobbyObserver.
    void LocalRoomChanged(const RoomSummary& room) override;
    void LocalRoomRemoved(const std::string& lobby, const std::string& name) override;

    // ChatRelay.
    std::string NextLineId() override;
    void Published(const std::string& channel, const ChatLine& line) override;
    void FetchHistory(const std::string& channel, std::function<void(std::vector<ChatLine>)> done) override;
    void ClearHistory(const std::string& channel) override;

private:
    struct RemoteRoom {
        std::string node, url, lobby;
        uint64_t sequence = 0;
        std::set<std::string> activeUsers;
    };
    struct NodeInfo {
        std::string url;
        int online = 0, rooms = 0;
        bool full = false;
        std::map<std::string, int> lobbies;
    };
    // Chat work, in the order it was asked.
    struct ChatJob {
        enum class Kind { Publish, Fetch, Clear } kind;
        std::string channel;
        ChatLine line;
        std::function<void(std::vector<ChatLine>)> done;
    };
    struct Batch {
        std::map<std::string, std::optional<std::string>> rooms;  // record, or nothing when removed
        std::vector<ChatJob> chat;
        std::set<std::string> reloads;
        std::vector<std::pair<std::string, std::function<void(bool)>>> claims;
        std::vector<std::string> releases;
    };

    void Work();
    void Listen();
    bool EnsureConnected();
    void SetReachable(bool commands, bool subscribed);
    void Send(Batch& batch);
    void FailChat(Batch& batch);
    void SendNames(Batch& batch);
    bool Republish();
    bool Heartbeat();
    bool Sync(std::set<std::string> reloads);
    bool ReloadNode(const std::string& node);
    void Goodbye();
    void OnBus(const std::string& payload);
    void ApplyRoom(const std::string& node, const nlohmann::json& record);
    void RemoveRoom(const std::string& node, const std::string& name);
    void DropNode(const std::string& node);
    void PublishPresence();
    void Wake();

    const ServerSettings& _settings;
    std::unique_ptr<TokenSeal> _seal;
    std::string _host;
    uint16_t _port = 0;
    LobbyDirectory* _lobbies = nullptr;
    ChatService* _chat = nullptr;
    std::function<NodeLoad()> _load;

    std::unique_ptr<RedisConnection> _commands, _subscriber;
    std::thread _worker, _listener;
    std::atomic<bool> _stopping{false}, _commandsUp{false}, _subscribed{false};
    std::atomic<uint64_t> _lineSequence{0};

    // What the event loops hand the worker.
    std::mutex _queueMutex;
    std::condition_variable _wake;
    Batch _pending;
    std::map<std::string, std::string> _localRooms;  // every room of this node, as last recorded
    bool _republish = true, _reloadAll = true;
    bool _namesForgotten = false;  // the worker's: names an earlier life of this id held are given back

    // What the threads learnt of the other nodes.
    mutable std::mutex _mutex;
    std::map<std::string, NodeInfo> _nodes;
    std::map<std::string, RemoteRoom> _remoteRooms;
    uint64_t _remoteSequence = 0;
};

}  // namespace ZQ::Server
