// The realtime service's front: one record per connection, kept on the connection's shard, which
// reads and checks every message (rate, shape, types), answers what needs no room, and hands the
// rest to the three parts behind it: users and sign-in (UserDirectory), lobbies (LobbyDirectory)
// and rooms (RoomService, each room on its own shard). An operation that moves the connection
// into or out of a room holds the connection's later messages until it is done, so everything a
// connection asks happens in the order it asked. The keep-alive walks only the connections that
// have gone quiet, oldest first, never all of them.
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/cluster_directory.h"
#include "server/close_tally.h"
#include "server/keep_alive.h"
#include "server/load_shedder.h"
#include "server/lobby_directory.h"
#include "server/message_guard.h"
#include "server/peer.h"
#include "server/relay_latency.h"
#include "server/room_service.h"
#include "server/server_settings.h"
#include "server/shards.h"
#include "server/user_directory.h"

namespace ZQ::Server {

namespace Accounts {
class AccountsService;
}

struct RealtimeCounters {
    int connections = 0;
    int users = 0;
    int rooms = 0;
    int playersInRooms = 0;
    uint64_t eventsRelayed = 0;   // raised events accepted
    uint64_t messagesSent = 0;    // frames queued to peers by the rooms and the front
    uint64_t eventsShed = 0;      // raised events refused because a thread was behind
};

class RealtimeService : public PeerHandler {
public:
    RealtimeService(const ServerSettings& settings, Shards& shards);

    // Each on the peer's shard.
    void OnOpen(const PeerPtr& peer) override;
    void OnMessage(const PeerPtr& peer, std::string_view text) override;
    void OnBinary(const PeerPtr& peer) override;
    bool OnControl(const PeerPtr& peer) override;
    void OnClosed(const PeerPtr& peer) override;

    // Keep-alive, connect time-outs and the expiry of inactive players, for one shard, on it; and
    // whether the shard keeps up (`threadCpu`: the CPU time its thread has used, read from the
    // calling thread when not given).
    void Tick(int shard, Clock::time_point now, std::optional<std::chrono::nanoseconds> threadCpu = std::nullopt);
    // Room-list updates and lobby statistics (`periodic`: sent whether changed or not).
    void FlushLobbies(bool periodic);

    RealtimeCounters Counters() const;
    // Says goodbye to every connection (the server is stopping).
    void CloseAll(std::string_view reason);
    // Whether a user id is connected and its token matches (the chat service asks this).
    bool CheckToken(const std::string& userId, const std::string& token) const { return _users.CheckToken(userId, token); }
    const RoomMembership& Membership() const { return _rooms; }
    void SetMembershipListener(RoomMembershipListener* listener) { _rooms.SetMembershipListener(listener); }
    // Sign-in and the accounts' requests go to this service (set before serving; none: unknown).
    void SetAccounts(Accounts::AccountsService* accounts) { _accounts = accounts; }
    Accounts::AccountsService* AccountsOf() const { return _accounts; }
    // Rooms that ask for a host get one made here (set before serving).
    void SetHostFactory(RoomHostFactory* factory) { _hostFactory = factory; }
    HostFigures Hosts() const { return _hostFactory ? _hostFactory->Figures() : HostFigures{}; }
    RoomService& Rooms() { return _rooms; }
    // Joins a cluster: rooms of other nodes are answered with redirects (set before serving).
    void SetCluster(ClusterDirectory* cluster) { _cluster = cluster; }
    LobbyDirectory& Directory() { return _lobbies; }
    UserDirectory& Users() { return _users; }
    // For the operator's console: how connections ended, the relay latency, and views of the
    // lobbies and rooms (no secrets in them).
    const CloseTally& Closes() const { return _closes; }
    int Online() const { return _users.Online(); }
    const RelayLatency& Latency() const { return _latency; }
    std::vector<LobbyView> Lobbies() const { return _lobbies.Views(); }
    void ViewRooms(std::size_t limit, RoomRenderer render, std::function<void(RoomViews)> done) {
        _rooms.Views(limit, std::move(render), std::move(done));
    }

    static constexpr std::size_t MAX_HELD_MESSAGES = 512;

private:
    struct Connection : KeptAlive {
        Connection(PeerPtr p, const ServerSettings& s) : peer(std::move(p)), id(peer->Id()), shard(peer->Shard()), rate(s) {}
        PeerPtr peer;
        uint64_t id = 0;
        int shard = 0;
        UserPtr user;
        RateGuard rate;
        bool closed = false;
        std::string nickname;
        nlohmann::json props = nlohmann::json::object();
        std::string lobby;  // the lobby new rooms and quick play use; "" is the default lobby
        bool inLobby = false, wantsStatistics = false;
        SlotPtr room;
        int actor = 0;
        bool busy = false;  // entering or leaving a room, or taking over an older connection
        Clock::time_point lastShedNotice{};
        bool host = false;  // a room's host, in-process: trusted with no rate, never kept alive
        std::list<ParsedMessage> held;  // a list: nothing allocated while nothing is held
    };
    struct ShardState {
        std::unordered_map<uint64_t, std::unique_ptr<Connection>> connections;
        Liveness liveness;
        std::atomic<uint64_t> messagesSent{0}, eventsShed{0};
        LoadShedder shedder;
        Clock::time_point lastTick{};
        std::chrono::nanoseconds lastCpu{};
        uint32_t random = 0x9E3779B9u;
    };
    // Whether an event read on this connection is refused because its thread or its room's is behind.
    bool Shed(Connection& c);
    struct RandomJoin;
    using Handler = void (RealtimeService::*)(Connection&, const nlohmann::json&);

    ShardState& Here(int shard) { return *_perShard[static_cast<std::size_t>(shard)]; }
    Connection* Find(const PeerPtr& peer);
    Connection* Find(int shard, uint64_t id);
    void CloseConnection(Connection& c, std::string_view reason);
    bool CheckRate(Connection& c, const std::string& op, Clock::time_point now);
    void Dispatch(Connection& c, ParsedMessage& msg);
    // A room transition ended: take up the messages held meanwhile.
    void Resume(Connection& c);
    Joiner JoinerOf(Connection& c) const;
    MemberRef MemberOf(Connection& c) const;
    EnterDone WhenEntered(Connection& c);
    void Entered(int shard, uint64_t id, const struct Entered& e);

    // Connection and sign-in.
    void HandleConnect(Connection& c, const nlohmann::json& body);
    std::string CheckConnect(const nlohmann::json& body, std::string& region, std::string& message) const;
    void TakeOver(Connection& c, PeerPtr replaced, std::string region);
    void Detach(int shard, const PeerPtr& old, std::function<void()> done);
    void FinishConnect(Connection& c, const std::string& region);
    void Refuse(Connection& c, const std::string& code, const std::string& message);
    // A new room that wants a host gets it as its first member, on the room's shard.
    void AttachHost(const SlotPtr& slot);

    // Operations.
    void OpSetNickname(Connection&, const nlohmann::json&);
    void OpSetPlayerProps(Connection&, const nlohmann::json&);
    void OpJoinLobby(Connection&, const nlohmann::json&);
    void OpLeaveLobby(Connection&, const nlohmann::json&);
    void OpCreateRoom(Connection&, const nlohmann::json&);
    void OpJoinRoom(Connection&, const nlohmann::json&);
    void OpJoinRandom(Connection&, const nlohmann::json&);
    void OpRejoinRoom(Connection&, const nlohmann::json&);
    void OpLeaveRoom(Connection&, const nlohmann::json&);
    void OpSetRoomProps(Connection&, const nlohmann::json&);
    void OpSetRoomOptions(Connection&, const nlohmann::json&);
    void OpSetMaster(Connection&, const nlohmann::json&);
    void OpRemovePlayer(Connection&, const nlohmann::json&);
    void RemovedFromRoom(int shard, uint64_t id, const SlotPtr& slot);
    void OpRaiseEvent(Connection&, const nlohmann::json&);
    void OpDisconnect(Connection&, const nlohmann::json&);
    void TryRandom(Connection& c, std::shared_ptr<RandomJoin> join);
    SlotPtr RoomToEnter(Connection& c, RequestReader& r, const char* request, const char* unknownCode, const char* unknownMessage);
    void CreateAndEnter(Connection& c, const std::string& name, RoomOptions options, const char* failOp);
    void CreateOnNextShard(Connection& c, const std::string& name, RoomOptions options, const char* failOp);

    // Request checks.
    bool ValidRoomName(const std::string& name) const;
    std::optional<std::string> ReadName(const nlohmann::json& body, const char* key) const;
    bool ValidProps(const nlohmann::json& props, std::size_t maxCount, std::string& error) const;
    bool ReadKeyList(const nlohmann::json& j, std::size_t maxCount, std::vector<std::string>& out) const;
    bool ReadTargets(const nlohmann::json& j, std::vector<int>& out) const;
    bool ReadRoomOptions(const nlohmann::json& j, RoomOptions& out, std::string& error) const;
    bool ReadCreate(RequestReader& r, std::string& name, RoomOptions& options, std::string& error) const;
    const nlohmann::json* ReadPropsChange(const nlohmann::json& body, std::size_t maxCount, std::string& error) const;

    // In a cluster: sends the connection to the node that holds `room` (or may take a new room)
    // and says so; false when the request is this node's to answer.
    bool SentElsewhere(Connection& c, const char* request, const char* failOp, const std::string& room);
    void Redirect(Connection& c, const char* request, const NodeAddress& to, const std::string& room);
    std::string NewClusterRoomName();
    void Claimed(int shard, uint64_t id, SlotPtr slot, RoomOptions options, const char* failOp, bool ours);

    void SendTo(Connection& c, const std::string& text);
    void Fail(Connection& c, const char* failOp, const std::string& code, const std::string& message);

    const ServerSettings& _settings;
    Shards& _shards;
    std::atomic<unsigned> _roomsPlaced{0};  // rooms made so far: the next one goes to shard N % count
    UserDirectory _users;
    LobbyDirectory _lobbies;
    RoomService _rooms;
    std::vector<std::unique_ptr<ShardState>> _perShard;
    std::atomic<int> _connections{0};
    ClusterDirectory* _cluster = nullptr;
    Accounts::AccountsService* _accounts = nullptr;
    RoomHostFactory* _hostFactory = nullptr;
    std::atomic<uint64_t> _clusterRoomNames{0};
    CloseTally _closes;
    RelayLatency _latency;
};

}  // namespace ZQ::Server
