// The realtime room service: connections and their users, lobbies with room lists and statistics,
// rooms with properties, events, the master client and player time-to-live. Runs on one thread
// (the server's io_context); the network layer feeds it messages and Tick() drives its timers.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/message_guard.h"
#include "server/peer.h"
#include "server/realtime_room.h"
#include "server/room_membership.h"
#include "server/server_settings.h"

namespace ZQ::Server {

struct RealtimeCounters {
    int connections = 0;
    int users = 0;
    int rooms = 0;
    int playersInRooms = 0;
    uint64_t eventsRelayed = 0;   // raised events accepted
    uint64_t messagesSent = 0;    // frames queued to peers
};

class RealtimeService : public PeerHandler, public RoomMembership {
public:
    explicit RealtimeService(const ServerSettings& settings);

    void OnOpen(const PeerPtr& peer) override;
    void OnMessage(const PeerPtr& peer, std::string_view text) override;
    void OnClosed(const PeerPtr& peer) override;
    // Keep-alive, time-outs, time-to-live expiry and lobby flushes.
    void Tick(Clock::time_point now);

    RealtimeCounters Counters() const;
    // Says goodbye to every connection (the server is stopping).
    void CloseAll(std::string_view reason);
    // Whether a user id is connected and its token matches (the chat service asks this).
    bool CheckToken(const std::string& userId, const std::string& token) const;
    bool RoomExists(const std::string& room) const override { return _rooms.count(room) > 0; }
    bool IsActiveMember(const std::string& room, const std::string& userId) const override;
    // Told of new rooms and of members that stop being active (the chat's room channels).
    void SetMembershipListener(RoomMembershipListener* listener) { _membershipListener = listener; }

private:
    struct User;
    struct Connection {
        PeerPtr peer;
        std::string userId;
        User* user = nullptr;  // unordered_map nodes do not move; cleared before the user goes
        Clock::time_point opened, lastHeard, lastPinged;
        TokenBucket messages, events;
        int refusedInRow = 0;
    };
    struct User {
        std::string userId, token;
        PeerPtr peer;
        uint64_t peerId = 0;
        std::string nickname;
        nlohmann::json props = nlohmann::json::object();
        std::string lobby;        // lobby new rooms go to; "" is the default lobby
        bool inLobby = false;
        bool wantsStatistics = false;
        std::string room;         // current room, empty on the master side
        Room* roomPtr = nullptr;  // the same room, valid while `room` is set (a room with members stays)
        int actor = 0;
        int inactiveSlots = 0;    // rooms holding this user as an inactive player
    };
    struct Lobby {
        std::set<std::string> members;
        std::map<uint64_t, Room*> rooms;  // creation order, for join random
        std::set<std::string> dirty;      // room names to resend (or report removed)
    };
    using Handler = void (RealtimeService::*)(Connection&, User&, const nlohmann::json&);

    // Connection and user lifetime.
    void HandleConnect(Connection& c, const nlohmann::json& body);
    bool Admit(Connection& c, const nlohmann::json& body, std::string& code, std::string& message);
    std::string CheckConnect(const nlohmann::json& body, std::string& region, std::string& message) const;
    User* ResumeUser(Connection& c, const std::string& userId, const std::string& token, std::string& code);
    User* NewUser(const nlohmann::json& body);
    void Refuse(Connection& c, const std::string& code, const std::string& message);
    void DetachUser(User& u);
    void ForgetIfUnused(const std::string& userId);
    bool CheckRate(Connection& c, const std::string& op);

    // Operations.
    void OpSetNickname(Connection&, User&, const nlohmann::json&);
    void OpSetPlayerProps(Connection&, User&, const nlohmann::json&);
    void OpJoinLobby(Connection&, User&, const nlohmann::json&);
    void OpLeaveLobby(Connection&, User&, const nlohmann::json&);
    void OpCreateRoom(Connection&, User&, const nlohmann::json&);
    void OpJoinRoom(Connection&, User&, const nlohmann::json&);
    void OpJoinRandom(Connection&, User&, const nlohmann::json&);
    void OpRejoinRoom(Connection&, User&, const nlohmann::json&);
    void OpLeaveRoom(Connection&, User&, const nlohmann::json&);
    void OpSetRoomProps(Connection&, User&, const nlohmann::json&);
    void OpSetRoomOptions(Connection&, User&, const nlohmann::json&);
    void OpSetMaster(Connection&, User&, const nlohmann::json&);
    void OpRaiseEvent(Connection&, User&, const nlohmann::json&);
    void OpPing(Connection&, User&, const nlohmann::json&);
    void OpPong(Connection&, User&, const nlohmann::json&);
    void OpDisconnect(Connection&, User&, const nlohmann::json&);

    // Rooms.
    bool ReadRoomOptions(const nlohmann::json& j, RoomOptions& out, std::string& error) const;
    bool ValidProps(const nlohmann::json& props, std::size_t maxCount, std::string& error) const;
    bool ValidName(const std::string& name) const;
    bool ReadKeyList(const nlohmann::json& j, std::size_t maxCount, std::vector<std::string>& out) const;
    bool ReadTargets(const nlohmann::json& j, std::vector<int>& out) const;
    void CreateAndEnter(User& u, const std::string& name, RoomOptions options, const char* failOp);
    void Enter(User& u, Room& room, bool created);
    void Reactivate(User& u, Room& room, RoomMember& m);
    void LeaveCurrentRoom(User& u, bool asInactive);
    void MemberGone(Room& room, int actor, bool inactive);
    void HandOverMaster(Room& room);
    void RemoveRoomIfEmpty(Room& room, Clock::time_point now);
    void RemoveRoom(const std::string& name);
    Room* CurrentRoom(User& u);
    void ExpireInactive(Clock::time_point now);

    // Lobbies.
    void LeaveLobby(User& u, bool tell);
    void MarkDirty(const Room& room);
    void FlushLobbies();
    void PushStatistics(bool force);
    nlohmann::json StatisticsJson() const;

    // Sending.
    void Send(User& u, const SharedText& text);
    void Send(User& u, const nlohmann::json& j) { Send(u, MakeText(j.dump())); }
    void SendTo(Connection& c, const std::string& text);
    void Broadcast(Room& room, const nlohmann::json& j, int exceptActor = 0);
    void SendMember(RoomMember& m, const SharedText& text);
    void Fail(User& u, const char* failOp, const std::string& code, const std::string& message);

    const ServerSettings& _settings;
    RoomMembershipListener* _membershipListener = nullptr;
    Clock::time_point _now;
    std::unordered_map<uint64_t, Connection> _connections;
    std::unordered_map<std::string, User> _users;
    std::map<std::string, std::unique_ptr<Room>> _rooms;
    std::map<std::string, Lobby> _lobbies;
    std::unordered_map<std::string, Handler> _handlers;
    uint64_t _roomSequence = 0;
    uint64_t _eventsRelayed = 0;
    uint64_t _messagesSent = 0;
    int _playersInRooms = 0;
    bool _statisticsDirty = true;
    std::string _lastStatistics;
    Clock::time_point _lastLobbyFlush{}, _lastStatisticsPush{}, _lastKeepAlive{};
};

}  // namespace ZQ::Server
