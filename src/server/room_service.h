// Rooms: the registry of room names (any shard may look a room up or reserve a name) and every
// operation on a room, each run on the room's own shard, where the room alone lives: entering
// (create, join, quick play, rejoin), leaving, properties, options, the master client, the relay of
// events and the expiry of inactive players and empty rooms. A room answers its members itself; an
// operation that changes which room a connection is in reports back to that connection's shard.
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/console_views.h"
#include "server/lobby_directory.h"
#include "server/message_guard.h"
#include "server/realtime_room.h"
#include "server/room_host.h"
#include "server/room_membership.h"
#include "server/server_settings.h"
#include "server/shards.h"
#include "server/user_directory.h"

namespace ZQ::Server {

// A room's place in the registry. `room` is touched only on `shard`; `activeUsers` only under the
// registry's lock (the chat asks who may use the room's channel).
struct RoomSlot {
    std::string name;
    int shard = 0;
    uint64_t sequence = 0;
    std::unique_ptr<Room> room;
    std::set<std::string> activeUsers;
    // Until the room is made (or its name given back), on `shard`: entering waits here, in order.
    bool making = true;
    std::vector<Task> waiting;
};
using SlotPtr = std::shared_ptr<RoomSlot>;

// The connection that enters a room, as its own shard knows it.
struct Joiner {
    PeerPtr peer;
    uint64_t connection = 0;
    int shard = 0;
    UserPtr user;
    std::string nickname;
    nlohmann::json props = nlohmann::json::object();
    std::string lobby;
};

// The outcome of an entering operation, handed to the joiner's shard.
struct Entered {
    enum class Result { Joined, Failed, NoMatch };
    Result result = Result::Failed;
    SlotPtr slot;
    int actor = 0;
};
using EnterDone = std::function<void(Entered)>;

// A member's request: stale (and ignored) unless that actor is still this connection's.
struct MemberRef {
    SlotPtr slot;
    int actor = 0;
    uint64_t connection = 0;
    PeerPtr peer;
    int shard = 0;  // the connection's
};

class RoomService : public RoomMembership {
public:
    RoomService(const ServerSettings& settings, Shards& shards, UserDirectory& users, LobbyDirectory& lobbies);

    void SetMembershipListener(RoomMembershipListener* listener) { _membershipListener = listener; }
    // A room's host member says a line on the room's chat channel.
    void PostLine(const std::string& room, const std::string& senderUserId, const std::string& message) {
        if (_membershipListener) _membershipListener->RoomLine(room, senderUserId, message);
    }
    // Called on a new room's shard once the room exists and before its creator enters it: where a
    // host joins a room that wants one (set before serving).
    void SetHostAttacher(std::function<void(const SlotPtr&)> attach) { _attachHost = std::move(attach); }

    // The registry, from any shard.
    SlotPtr Find(const std::string& name) const;
    // Reserves a name (a name of the server's choosing when empty) for a room on `shard`; null with
    // "room-exists" or "limit" in `code`.
    SlotPtr Reserve(const std::string& name, int shard, std::string& code);
    // Gives a reserved name back when its room is not made after all; whoever waited to enter it
    // hears that there is no such room.
    void Release(const SlotPtr& slot);
    bool RoomExists(const std::string& room) const override;
    bool IsActiveMember(const std::string& room, const std::string& userId) const override;
    int Rooms() const;

    // Entering, each on the room's shard; `failOp` names the failure reply.
    void Create(SlotPtr slot, Joiner joiner, RoomOptions options, EnterDone done);
    void Join(SlotPtr slot, Joiner joiner, std::string password, EnterDone done);
    // Joins only if the room still matches quick play's wishes, else reports NoMatch.
    void JoinIfMatching(SlotPtr slot, Joiner joiner, nlohmann::json wished, long long maxPlayers, EnterDone done);
    void Rejoin(SlotPtr slot, Joiner joiner, EnterDone done);
    // Leaves (as inactive when asked and the room allows). `done`, when given, runs on the
    // connection's shard after leftRoom was sent; without it the connection is gone.
    void Leave(MemberRef member, bool inactive, std::function<void()> done);

    void SetRoomProps(MemberRef member, nlohmann::json props);
    void SetRoomOptions(MemberRef member, std::optional<bool> isOpen, std::optional<bool> isVisible, std::optional<long long> ttl);
    void SetMaster(MemberRef member, int actor);
    // The master takes a player (active or inactive) out of the room for good and keeps it out for
    // `removal-block-ms`. The removed connection, if any, hears leftRoom with "removed".
    void RemovePlayer(MemberRef member, int actor);
    // Where a removed player's connection lives: told (on any shard) that it is out of the room.
    void SetRemovedListener(std::function<void(int shard, uint64_t connection, const SlotPtr& slot)> removed) {
        _removedListener = std::move(removed);
    }
    // `receivers` 0 Others, 1 All, 2 MasterClient; `targets`, when not empty, instead.
    void Relay(SlotPtr slot, int actor, uint64_t connection, int receivers, std::vector<int> targets, SharedText text);
    // An event its room's host passes on, to the receivers it was raised for (the host excepted,
    // which has it); on the room's shard.
    void Forward(const SlotPtr& slot, const RaisedEvent& event);
    void PlayerProps(MemberRef member, nlohmann::json changes, nlohmann::json all);
    void Nickname(MemberRef member, std::string nickname);

    // Expires inactive players and empty rooms homed on `shard`; runs there.
    void Tick(int shard, Clock::time_point now);

    // The oldest `limit` rooms as the console shows them, gathered on every shard; `done` runs on
    // the last shard to answer.
    void Views(std::size_t limit, RoomRenderer render, std::function<void(RoomViews)> done);

    uint64_t EventsRelayed() const;
    uint64_t MessagesSent() const;

private:
    struct ShardRooms {
        std::multimap<Clock::time_point, std::pair<std::weak_ptr<RoomSlot>, int>> expiries;  // actor 0: the room's emptiness
        std::atomic<uint64_t> eventsRelayed{0}, messagesSent{0};
    };
    using Failure = const char*;

    ShardRooms& Here(int shard) { return *_perShard[static_cast<std::size_t>(shard)]; }
    RoomMember* Current(const MemberRef& m);
    // On the room's shard: while its room is being made, `retry` waits for it (true).
    bool WaitForRoom(const SlotPtr& slot, Task& retry);
    void RoomMade(const SlotPtr& slot);
    void Enter(const SlotPtr& slot, const Joiner& joiner, bool created, const EnterDone& done);
    void Reactivate(const SlotPtr& slot, const Joiner& joiner, RoomMember& m, const EnterDone& done);
    void Fail(const SlotPtr& slot, const Joiner& joiner, Failure failOp, const char* code, const std::string& message,
              const EnterDone& done);
    void Report(const Joiner& joiner, const EnterDone& done, Entered entered);
    void MemberGone(const SlotPtr& slot, int actor, bool inactive);
    void RemoveRoomIfEmpty(const SlotPtr& slot, Clock::time_point now);
    void RemoveRoom(const SlotPtr& slot);
    void Publish(const SlotPtr& slot);
    void SetActive(const SlotPtr& slot, const std::string& userId, bool active);
    void Send(const SlotPtr& slot, RoomMember& m, const SharedText& text);
    // To the event's receivers, but `except`.
    void Deliver(const SlotPtr& slot, const RaisedEvent& event, int except);
    static int EventCode(const std::string& frame);
    void Broadcast(const SlotPtr& slot, const nlohmann::json& j, int exceptActor = 0);
    void Reply(const SlotPtr& slot, const PeerPtr& peer, const std::string& text);

    const ServerSettings& _settings;
    Shards& _shards;
    UserDirectory& _users;
    LobbyDirectory& _lobbies;
    RoomMembershipListener* _membershipListener = nullptr;
    std::function<void(const SlotPtr&)> _attachHost;
    std::function<void(int, uint64_t, const SlotPtr&)> _removedListener;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, SlotPtr> _slots;
    std::map<uint64_t, SlotPtr> _oldestFirst;  // the same rooms by sequence, for the console's views
    uint64_t _sequence = 0;
    std::vector<std::unique_ptr<ShardRooms>> _perShard;
};

}  // namespace ZQ::Server
