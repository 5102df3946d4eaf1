/*
 * Keeps the registry of room names and runs the work on each room as tasks on that room's own
 * shard, so the room itself needs no lock; the mutex guards only the registry maps, the sequence
 * counter and the sets of active users. A room starts as a reserved slot, Create then fills it or
 * Release gives it up, and joins that arrive in between wait in the slot. An entry or departure
 * changes the member first, then the active users, the lobby's picture and the messages to
 * members, and last reports back to the connection's shard. Timed ends, of kept places and of
 * empty rooms, sit in a queue per shard that Tick drains.
 */
#include "server/room_service.h"

#include "server/server_log.h"
#include "server/text_rules.h"

namespace ZQ::Server {

using nlohmann::json;

RoomService::RoomService(const ServerSettings& settings, Shards& shards, UserDirectory& users, LobbyDirectory& lobbies)
    : _settings(settings), _shards(shards), _users(users), _lobbies(lobbies) {
    // One entry per shard, in shard order: Here indexes this list by shard number, and it does not
    // grow after this.
    for (int i = 0; i < shards.Count(); ++i) _perShard.push_back(std::make_unique<ShardRooms>());
}

SlotPtr RoomService::Find(const std::string& name) const {
    std::lock_guard lock(_mutex);
    auto it = _slots.find(name);
    return it == _slots.end() ? nullptr : it->second;
}

// Finds or checks a name and enters the slot under one lock, so two shards asking for the same
// name cannot both get it. The slot comes back without a room; the caller has to follow with
// Create or Release, or those who wait to enter would wait on.
SlotPtr RoomService::Reserve(const std::string& requested, int shard, std::string& code) {
    std::lock_guard lock(_mutex);
    // The counter serves both generated names and room sequences. From 0, an unnamed room becomes
    // room-1 with sequence 2, and the next is room-3 with sequence 4. If a player already took the
    // name room-3, the loop goes on to room-4.
    std::string name = requested;
    while (name.empty() || (requested.empty() && _slots.count(name))) name = "room-" + std::to_string(++_sequence);
    if (_slots.count(name)) {
        code = "room-exists";
        return nullptr;
    }
    // Reserved names count too, so rooms still being made cannot push the total over the limit.
    if (static_cast<int>(_slots.size()) >= _settings.maxRooms) {
        code = "limit";
        return nullptr;
    }
    auto slot = std::make_shared<RoomSlot>();
    slot->name = name;
    slot->shard = shard;
    slot->sequence = ++_sequence;
    // Both maps hold the same slots and change under the same lock; whatever removes a slot from
    // one has to remove it from the other.
    _slots.emplace(name, slot);
    _oldestFirst.emplace(slot->sequence, slot);
    return slot;
}

// Callable from any shard: the name goes at once under the lock, and the waiting entries are then
// let go on the slot's own shard, where they find no room and fail or report no match.
void RoomService::Release(const SlotPtr& slot) {
    {
        std::lock_guard lock(_mutex);
        auto it = _slots.find(slot->name);
        // The pointer is compared as well as the name, because the name may by now belong to a
        // newer slot, which must stay.
        if (it != _slots.end() && it->second == slot && !slot->room) {
            _slots.erase(it);
            _oldestFirst.erase(slot->sequence);
        }
    }
    _shards.Run(slot->shard, [this, slot] { RoomMade(slot); });
}

bool RoomService::WaitForRoom(const SlotPtr& slot, Task& retry) {
    // Waiting makes sense only between Reserve and RoomMade. A slot with a room can be entered
    // now, and one with neither room nor making has been given up or closed, so the caller carries
    // on and finds no room. The retry is moved from only when the answer is true.
    if (slot->room || !slot->making) return false;
    slot->waiting.push_back(std::move(retry));
    return true;
}

// Made or given up: those who waited go on, in the order they came.
void RoomService::RoomMade(const SlotPtr& slot) {
    // Cleared before the waiting tasks run, since each goes through WaitForRoom again and would
    // otherwise queue itself a second time.
    slot->making = false;
    // Each waiting task holds the slot that holds the list; moving the list out breaks that
    // circle, so the slot can be freed once the tasks are done.
    std::vector<Task> waiting = std::move(slot->waiting);
    for (Task& t : waiting) t();
}

// True from the moment a name is reserved, before its room has been made.
bool RoomService::RoomExists(const std::string& room) const {
    std::lock_guard lock(_mutex);
    return _slots.count(room) > 0;
}

// Reads the slot's copy of the active users rather than the room's members, because the caller may
// be on any thread and the room belongs to its shard.
bool RoomService::IsActiveMember(const std::string& room, const std::string& userId) const {
    std::lock_guard lock(_mutex);
    auto it = _slots.find(room);
    return it != _slots.end() && it->second->activeUsers.count(userId) > 0;
}

int RoomService::Rooms() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_slots.size());
}

// Adds up the shards' counters without stopping them, so a total read while events flow is a close
// figure and not an exact instant.
uint64_t RoomService::EventsRelayed() const {
    uint64_t n = 0;
    for (const auto& s : _perShard) n += s->eventsRelayed.load(std::memory_order_relaxed);
    return n;
}

uint64_t RoomService::MessagesSent() const {
    uint64_t n = 0;
    for (const auto& s : _perShard) n += s->messagesSent.load(std::memory_order_relaxed);
    return n;
}

// Sending. Counters are per shard: the relay path never shares a cache line between threads.

void RoomService::Send(const SlotPtr& slot, RoomMember& m, const SharedText& text) {
    // A member kept as inactive has no connection; skipping it here lets Broadcast and Deliver
    // walk the member list without checking for that themselves.
    if (m.inactive || !m.peer) return;
    Here(slot->shard).messagesSent.fetch_add(1, std::memory_order_relaxed);
    m.peer->Send(text);
}

// The message is turned into text once and that text is shared by all receivers. The default
// exceptActor of 0 leaves nobody out, as 0 stands for no actor.
void RoomService::Broadcast(const SlotPtr& slot, const json& j, int exceptActor) {
    auto text = MakeText(j.dump());
    for (auto& [actor, m] : slot->room->Members())
        if (actor != exceptActor) Send(slot, m, text);
}

// Takes a connection rather than a member, because the one answered may not be in the room: a
// refused joiner, or a player just taken out.
void RoomService::Reply(const SlotPtr& slot, const PeerPtr& peer, const std::string& text) {
    Here(slot->shard).messagesSent.fetch_add(1, std::memory_order_relaxed);
    peer->Send(MakeText(text));
}

void RoomService::Report(const Joiner& joiner, const EnterDone& done, Entered entered) {
    // Always later, even on the same shard: the connection resumes outside the room's call.
    _shards.Post(joiner.shard, [done, entered] { done(entered); });
}

// The lobby's picture of the room, after every change it can see.
void RoomService::Publish(const SlotPtr& slot) {
    // Gathers the lobby's view into a summary of its own here on the room's shard, so what is
    // handed over holds no reference to the live Room. The slot pointer goes along as the way back
    // to the room.
    const Room& room = *slot->room;
    const RoomOptions& o = room.Options();
    RoomSummary s;
    s.slot = slot;
    s.name = room.Name();
    s.lobby = room.Lobby();
    s.sequence = room.Sequence();
    s.maxPlayers = o.maxPlayers;
    s.slots = room.SlotCount();
    s.active = room.ActiveCount();
    s.isOpen = o.isOpen;
    s.isVisible = o.isVisible;
    s.props = o.props;
    s.password = room.Password();
    s.listEntry = room.ListEntry().dump();
    for (const auto& [actor, m] : room.Members())
        if (!m.inactive && !m.host) s.activeUsers.push_back(m.userId);
    _lobbies.UpdateRoom(std::move(s));
}

// The set is shared with callers of IsActiveMember on other threads, hence the lock, although the
// room itself is only used on its shard.
void RoomService::SetActive(const SlotPtr& slot, const std::string& userId, bool active) {
    std::lock_guard lock(_mutex);
    if (active) slot->activeUsers.insert(userId);
    else slot->activeUsers.erase(userId);
}

// Matching the connection as well as the actor drops requests that were queued before a reconnect.
// If actor 3 left on connection 9 and came back on connection 12, a late request from 9 still
// finds actor 3 but gets null. The pointer holds only until the member is removed.
RoomMember* RoomService::Current(const MemberRef& ref) {
    if (!ref.slot->room) return nullptr;
    RoomMember* m = ref.slot->room->Find(ref.actor);
    return m && !m->inactive && m->connection == ref.connection ? m : nullptr;
}

// Entering.

void RoomService::Create(SlotPtr slot, Joiner joiner, RoomOptions options, EnterDone done) {
    // Read before the call, because the slot is moved into the task in the same argument list and
    // the order in which arguments are evaluated is not fixed. The other operations do the same.
    int shard = slot->shard;
    _shards.Run(shard, [this, slot = std::move(slot), joiner = std::move(joiner), options = std::move(options),
                        done = std::move(done)]() mutable {
        // The steps build on each other: the listener learns of the room before anyone is in it,
        // and the host is attached before the creator enters, so a master set by then is left in
        // place by Enter.
        slot->room = std::make_unique<Room>(slot->name, joiner.lobby, slot->sequence, std::move(options));
        ServerLog::Infof("Room {} created by {} in lobby \"{}\"", slot->name, joiner.user->userId, joiner.lobby);
        if (_membershipListener) _membershipListener->RoomCreated(slot->name);
        if (_attachHost) _attachHost(slot);
        Enter(slot, joiner, true, done);
        // Comes after Enter, so the creator is in the room before those who waited for it are
        // tried.
        RoomMade(slot);
    });
}

void RoomService::Join(SlotPtr slot, Joiner joiner, std::string password, EnterDone done) {
    int shard = slot->shard;
    _shards.Run(shard, [this, slot = std::move(slot), joiner = std::move(joiner), password = std::move(password),
                        done = std::move(done)]() mutable {
        // Built from copies, since the same values are still needed below when there is nothing to
        // wait for.
        Task retry = [this, slot, joiner, password, done] { Join(slot, joiner, password, done); };
        if (WaitForRoom(slot, retry)) return;
        const char* op = "joinRoomFailed";
        if (!slot->room) return Fail(slot, joiner, op, "room-not-found", "no such room", done);
        Room& room = *slot->room;
        RoomMember* m = room.FindUser(joiner.user->userId);
        // Comes before the checks on open, full, blocked and password: a player whose place was
        // kept gets it back even in a closed or full room and without giving the password again.
        if (m && m->inactive) return Reactivate(slot, joiner, *m, done);
        if (m) return Fail(slot, joiner, op, "already-joined", "already in that room", done);
        if (!room.Options().isOpen) return Fail(slot, joiner, op, "room-closed", "the room is closed", done);
        if (room.IsFull()) return Fail(slot, joiner, op, "room-full", "the room is full", done);
        if (room.Blocked(joiner.user->userId, Clock::now()))
            return Fail(slot, joiner, op, "removed", "removed from that room a short while ago", done);
        // An empty room password means none is asked for, whatever the joiner sent.
        if (!room.Password().empty() && !SameSecret(password, room.Password())) {
            ServerLog::Infof("Wrong password from {} for room {}", joiner.user->userId, room.Name());
            return Fail(slot, joiner, op, "wrong-password", "wrong password", done);
        }
        Enter(slot, joiner, false, done);
    });
}

void RoomService::JoinIfMatching(SlotPtr slot, Joiner joiner, json wished, long long maxPlayers, EnterDone done) {
    int shard = slot->shard;
    _shards.Run(shard, [this, slot = std::move(slot), joiner = std::move(joiner), wished = std::move(wished), maxPlayers,
                        done = std::move(done)]() mutable {
        Task retry = [this, slot, joiner, wished, maxPlayers, done] { JoinIfMatching(slot, joiner, wished, maxPlayers, done); };
        if (WaitForRoom(slot, retry)) return;
        Room* room = slot->room.get();
        // The room may have changed since it was picked, so the wishes are checked again here, on
        // the shard where nothing can change between check and entry. A maxPlayers of 0 or less
        // accepts a room of any size.
        bool matches = room && room->Options().isOpen && room->Options().isVisible && !room->IsFull() &&
                       room->ActiveCount() > 0 && (maxPlayers <= 0 || room->Options().maxPlayers == maxPlayers) &&
                       room->Matches(wished) && !room->FindUser(joiner.user->userId) &&
                       !room->Blocked(joiner.user->userId, Clock::now());
        // Unlike Fail, this sends the player nothing; only the caller hears that the room did not
        // fit.
        if (!matches) return Report(joiner, done, {Entered::Result::NoMatch, nullptr, 0});
        Enter(slot, joiner, false, done);
    });
}

void RoomService::Rejoin(SlotPtr slot, Joiner joiner, EnterDone done) {
    int shard = slot->shard;
    _shards.Run(shard, [this, slot = std::move(slot), joiner = std::move(joiner), done = std::move(done)]() mutable {
        Task retry = [this, slot, joiner, done] { Rejoin(slot, joiner, done); };
        if (WaitForRoom(slot, retry)) return;
        RoomMember* m = slot->room ? slot->room->FindUser(joiner.user->userId) : nullptr;
        // Rejoining never makes a new member: it needs a place kept as inactive, and a player
        // still active in the room is refused too.
        if (!m || !m->inactive) return Fail(slot, joiner, "joinRoomFailed", "rejoin-failed", "no place kept in that room", done);
        Reactivate(slot, joiner, *m, done);
    });
}

// Expects the room to exist and the caller to have done the checks. It runs on the room's shard
// without a break, so no other task there sees the member half entered.
void RoomService::Enter(const SlotPtr& slot, const Joiner& joiner, bool created, const EnterDone& done) {
    Room& room = *slot->room;
    RoomMember& m = room.Add(joiner.user->userId, joiner.nickname, joiner.props);
    m.peer = joiner.peer;
    m.connection = joiner.connection;
    m.user = joiner.user;
    // Master 0 means there is none, as in a new room without a host or after the last active
    // member left; whoever enters then takes the role.
    if (room.Master() == 0) room.SetMaster(m.actor);
    SetActive(slot, m.userId, true);
    // The lobby sees the room before anyone hears of it: a quick play sent by another player the
    // moment the creator is told finds the room listed.
    Publish(slot);
    Reply(slot, joiner.peer,
          json{{"op", "joinedRoom"}, {"created", created}, {"rejoined", false}, {"actor", m.actor}, {"room", room.StateJson()}}.dump());
    Broadcast(slot, {{"op", "playerEntered"}, {"player", room.MemberJson(m)}, {"rejoined", false}}, m.actor);
    Report(joiner, done, {Entered::Result::Joined, slot, m.actor});
}

// Turns a kept place back into an active member with the same actor number. The expiry queued when
// the player left stays in the queue, and Tick passes over it because the member is no longer
// inactive.
void RoomService::Reactivate(const SlotPtr& slot, const Joiner& joiner, RoomMember& m, const EnterDone& done) {
    Room& room = *slot->room;
    m.inactive = false;
    m.peer = joiner.peer;
    m.connection = joiner.connection;
    // Has to happen before the user is replaced on the next line, since the inactive slot was
    // counted on the user the member held when it left.
    _users.RemoveInactiveSlot(m.user);
    m.user = joiner.user;
    // Taken before SetMaster, because the others are to hear masterSwitched only if the role was
    // vacant, which it is when the last active member left and places were still kept.
    bool becameMaster = room.Master() == 0;
    if (becameMaster) room.SetMaster(m.actor);
    SetActive(slot, m.userId, true);
    ServerLog::Infof("User {} rejoined room {} as actor {}", m.userId, room.Name(), m.actor);
    Publish(slot);
    Reply(slot, joiner.peer,
          json{{"op", "joinedRoom"}, {"created", false}, {"rejoined", true}, {"actor", m.actor}, {"room", room.StateJson()}}.dump());
    Broadcast(slot, {{"op", "playerEntered"}, {"player", room.MemberJson(m)}, {"rejoined", true}}, m.actor);
    if (becameMaster) Broadcast(slot, {{"op", "masterSwitched"}, {"actor", m.actor}}, m.actor);
    Report(joiner, done, {Entered::Result::Joined, slot, m.actor});
}

void RoomService::Fail(const SlotPtr& slot, const Joiner& joiner, Failure failOp, const char* code, const std::string& message,
                       const EnterDone& done) {
    // The player is answered straight from the room's shard, and the connection's shard then gets
    // a result without a slot, so it does not count itself as in the room.
    Reply(slot, joiner.peer, json{{"op", failOp}, {"code", code}, {"message", message}}.dump());
    Report(joiner, done, {Entered::Result::Failed, nullptr, 0});
}

// Leaving.

void RoomService::Leave(MemberRef ref, bool inactive, std::function<void()> done) {
    int shard = ref.slot->shard;
    _shards.Run(shard, [this, ref = std::move(ref), inactive, done = std::move(done)] {
        auto reportLeft = [&] {
            if (!done) return;
            Reply(ref.slot, ref.peer, R"({"op":"leftRoom"})");
            _shards.Post(ref.shard, [done] { done(); });
        };
        // A stale request still gets its leftRoom and its callback, so a connection waiting for
        // the answer is not left hanging.
        RoomMember* m = Current(ref);
        // The host stays with its room until the room goes.
        if (!m || m->host) return reportLeft();
        const SlotPtr& slot = ref.slot;
        Room& room = *slot->room;
        // Copied out now, because Remove below ends the member that m points to.
        int actor = m->actor;
        std::string userId = m->userId;
        UserPtr user = m->user;
        // A time to live of 0 means the room keeps no places, so even a request to leave as
        // inactive removes the member.
        bool keep = inactive && room.Options().playerTtlMs != 0;
        if (keep) {
            m->inactive = true;
            m->peer.reset();
            m->connection = 0;
            m->expires = Clock::now() + std::chrono::milliseconds(room.Options().playerTtlMs);
            _users.AddInactiveSlot(user);
            // The queue holds the slot weakly, so a pending expiry does not keep a closed room's
            // slot alive.
            Here(slot->shard).expiries.emplace(m->expires, std::make_pair(std::weak_ptr<RoomSlot>(slot), actor));
        } else {
            room.Remove(actor);
        }
        SetActive(slot, userId, false);
        ServerLog::Infof("User {} left room {}{}", userId, slot->name, keep ? " as inactive" : "");
        if (_membershipListener) _membershipListener->MemberLeft(slot->name, userId);
        // Sent before MemberGone, which may close the room. The leaver no longer counts as active
        // by now, so the playerLeft that follows does not go to it.
        reportLeft();
        MemberGone(slot, actor, keep);
        _users.ForgetIfUnused(user);
    });
}

void RoomService::MemberGone(const SlotPtr& slot, int actor, bool inactive) {
    Room& room = *slot->room;
    Broadcast(slot, {{"op", "playerLeft"}, {"actor", actor}, {"inactive", inactive}});
    if (room.Master() == actor) {
        // FirstActive gives 0 when nobody active is left; the room then has no master until Enter
        // or Reactivate appoints one.
        int next = room.FirstActive();
        room.SetMaster(next);
        if (next != 0) Broadcast(slot, {{"op", "masterSwitched"}, {"actor", next}});
    }
    Publish(slot);
    RemoveRoomIfEmpty(slot, Clock::now());
}

// Removes an empty room at once when its time to live is 0, and otherwise notes when it became
// empty and queues one check. With 5000 ms, a call 3000 ms after that moment returns early, and
// the queued one at 5000 ms removes the room. Callers must not use the room after this call.
void RoomService::RemoveRoomIfEmpty(const SlotPtr& slot, Clock::time_point now) {
    Room& room = *slot->room;
    if (room.SlotCount() > 0) {
        room.emptySince = {};
        return;
    }
    auto ttl = std::chrono::milliseconds(room.Options().emptyRoomTtlMs);
    if (ttl.count() > 0) {
        // An unset emptySince marks the first call of an empty spell, so later calls in the same
        // spell neither move the deadline nor queue it again.
        if (room.emptySince == Clock::time_point{}) {
            room.emptySince = now;
            Here(slot->shard).expiries.emplace(now + ttl, std::make_pair(std::weak_ptr<RoomSlot>(slot), 0));
        }
        if (now - room.emptySince < ttl) return;
    }
    RemoveRoom(slot);
}

void RoomService::RemoveRoom(const SlotPtr& slot) {
    const Room& room = *slot->room;
    // The lobby drops the room while its name, lobby and sequence can still be read; the reference
    // above is dead once the room is reset below.
    _lobbies.RemoveRoom(room.Lobby(), room.Sequence(), room.Name());
    {
        std::lock_guard lock(_mutex);
        auto it = _slots.find(slot->name);
        if (it != _slots.end() && it->second == slot) _slots.erase(it);
        _oldestFirst.erase(slot->sequence);
    }
    ServerLog::Infof("Room {} removed", slot->name);
    // Kept alive through its own close: the host may be what is running now.
    std::shared_ptr<RoomHost> host = std::move(slot->room->host);
    // The room goes before the host is told, so a host that calls Forward from RoomClosed finds no
    // room and the call does nothing.
    slot->room.reset();
    if (host) host->RoomClosed();
}

void RoomService::Tick(int shard, Clock::time_point now) {
    auto& expiries = Here(shard).expiries;
    // The queue is ordered by deadline, so the first entry still in the future ends the pass. The
    // front is looked up anew each round because the body may add entries; those lie later than
    // now and wait for another pass.
    while (!expiries.empty() && expiries.begin()->first <= now) {
        auto [weak, actor] = expiries.begin()->second;
        expiries.erase(expiries.begin());
        SlotPtr slot = weak.lock();
        if (!slot || !slot->room) continue;
        Room& room = *slot->room;
        if (actor != 0) {
            RoomMember* m = room.Find(actor);
            // A player who leaves at 0 s with 60 s to live, returns at 20 s and leaves again at 50
            // s has entries at 60 s and 110 s. The first finds the member's deadline at 110 s and
            // is skipped; the second removes it.
            if (!m || !m->inactive || now < m->expires) continue;  // back meanwhile, or kept longer
            UserPtr user = m->user;
            room.Remove(actor);
            _users.RemoveInactiveSlot(user);
            _users.ForgetIfUnused(user);
            ServerLog::Infof("Inactive actor {} of room {} timed out", actor, slot->name);
            // The members heard of this actor once already, with inactive true; this time false
            // tells them the place is gone. The master need not change, since MemberGone passed
            // the role on when the player went inactive.
            Broadcast(slot, {{"op", "playerLeft"}, {"actor", actor}, {"inactive", false}});
            Publish(slot);
        }
        RemoveRoomIfEmpty(slot, now);
    }
}

// In-room requests.

void RoomService::SetRoomProps(MemberRef ref, json props) {
    int shard = ref.slot->shard;
    _shards.Run(shard, [this, ref = std::move(ref), props = std::move(props)] {
        RoomMember* m = Current(ref);
        if (!m) return;
        Room& room = *ref.slot->room;
        // Players other than the master may write too, but a single master-only key refuses the
        // whole request, and nothing of it is applied.
        if (room.Master() != ref.actor)
            for (auto it = props.begin(); it != props.end(); ++it)
                if (room.IsMasterOnly(it.key()))
                    return Reply(ref.slot, ref.peer, ErrorText("not-master", "only the master client may write " + it.key(), "setRoomProps"));
        // The limits are tested on the size the properties would have after the merge and before
        // anything is merged, so a refused write leaves the room as it was.
        auto after = room.SizeAfter(props);
        if (after.count > static_cast<std::size_t>(_settings.maxRoomProperties) || after.bytes > _settings.maxRoomPropertiesBytes)
            return Reply(ref.slot, ref.peer, ErrorText("limit", "too many room properties", "setRoomProps"));
        json seen = room.MergeProps(props);
        // The writer gets this as well, with what MergeProps returned rather than what it sent.
        Broadcast(ref.slot, {{"op", "roomProps"}, {"actor", ref.actor}, {"props", std::move(seen)}});
        Publish(ref.slot);
    });
}

void RoomService::SetRoomOptions(MemberRef ref, std::optional<bool> isOpen, std::optional<bool> isVisible, std::optional<long long> ttl) {
    int shard = ref.slot->shard;
    _shards.Run(shard, [this, ref = std::move(ref), isOpen, isVisible, ttl] {
        if (!Current(ref)) return;
        Room& room = *ref.slot->room;
        if (room.Master() != ref.actor)
            return Reply(ref.slot, ref.peer, ErrorText("not-master", "only the master client may", "setRoomOptions"));
        RoomOptions& o = room.Options();
        o.isOpen = isOpen.value_or(o.isOpen);
        o.isVisible = isVisible.value_or(o.isVisible);
        // A negative value asks for the longest the settings allow: -1 with a maximum of 60000
        // gives 60000. Places already kept hold the deadline set when their player left.
        if (ttl) o.playerTtlMs = static_cast<int>(*ttl < 0 ? _settings.maxPlayerTtlMs : *ttl);
        Broadcast(ref.slot, {{"op", "roomOptions"}, {"isOpen", o.isOpen}, {"isVisible", o.isVisible}, {"playerTtl", o.playerTtlMs}});
        Publish(ref.slot);
    });
}

void RoomService::SetMaster(MemberRef ref, int actor) {
    int shard = ref.slot->shard;
    _shards.Run(shard, [this, ref = std::move(ref), actor] {
        if (!Current(ref)) return;
        Room& room = *ref.slot->room;
        if (room.Master() != ref.actor) return Reply(ref.slot, ref.peer, ErrorText("not-master", "only the master client may", "setMaster"));
        RoomMember* target = room.Find(actor);
        // Only an active member can take the role, because messages for the master would reach
        // nobody if it were inactive.
        if (!target || target->inactive) return Reply(ref.slot, ref.peer, ErrorText("bad-request", "no such active player", "setMaster"));
        room.SetMaster(target->actor);
        Broadcast(ref.slot, {{"op", "masterSwitched"}, {"actor", target->actor}});
    });
}

// Does its own clearing up rather than going through MemberGone: the master may not remove itself,
// so the role never has to be passed on here.
void RoomService::RemovePlayer(MemberRef ref, int actor) {
    int shard = ref.slot->shard;
    _shards.Run(shard, [this, ref = std::move(ref), actor] {
        if (!Current(ref)) return;
        const SlotPtr& slot = ref.slot;
        Room& room = *slot->room;
        if (room.Master() != ref.actor) return Reply(slot, ref.peer, ErrorText("not-master", "only the master client may", "removePlayer"));
        RoomMember* target = room.Find(actor);
        if (!target || target->host || actor == ref.actor)
            return Reply(slot, ref.peer, ErrorText("bad-request", "no such player to remove", "removePlayer"));
        // Everything needed later is copied first, since the member no longer exists after Remove.
        const std::string userId = target->userId;
        UserPtr user = target->user;
        PeerPtr peer = target->peer;
        const uint64_t connection = target->connection;
        const bool wasInactive = target->inactive;
        const auto blockedUntil = Clock::now() + std::chrono::milliseconds(_settings.removalBlockMs);
        room.Block(userId, blockedUntil);
        // Known to the server as long as the room keeps it out: its token brings it back as itself.
        if (user) _users.KeepUntil(user, blockedUntil);
        room.Remove(actor);
        if (wasInactive) _users.RemoveInactiveSlot(user);
        SetActive(slot, userId, false);
        ServerLog::Infof("User {} removed from room {} by actor {}", userId, slot->name, ref.actor);
        if (_membershipListener) _membershipListener->MemberLeft(slot->name, userId);
        // The player is out of the room by now, so it gets this one message and not the playerLeft
        // below. An inactive one has no connection to tell.
        if (peer && !wasInactive) {
            Reply(slot, peer, R"({"op":"leftRoom","removed":true})");
            if (_removedListener) _removedListener(peer->Shard(), connection, slot);
        }
        Broadcast(slot, {{"op", "playerLeft"}, {"actor", actor}, {"inactive", false}, {"removed", true}});
        Publish(slot);
        _users.ForgetIfUnused(user);
        RemoveRoomIfEmpty(slot, Clock::now());
    });
}

void RoomService::Relay(SlotPtr slot, int actor, uint64_t connection, int receivers, std::vector<int> targets, SharedText text) {
    int shard = slot->shard;
    _shards.Run(shard, [this, slot = std::move(slot), actor, connection, receivers, targets = std::move(targets),
                        text = std::move(text)] {
        Room* room = slot->room.get();
        RoomMember* sender = room ? room->Find(actor) : nullptr;
        // The same test as in Current, done here because an event carries the actor and connection
        // without a MemberRef. An event from someone who has left or reconnected is dropped
        // without an answer.
        if (!sender || sender->inactive || sender->connection != connection) return;
        // Counted before the host has seen it, so an event the host does not pass on is in the
        // figure too.
        Here(slot->shard).eventsRelayed.fetch_add(1, std::memory_order_relaxed);
        RaisedEvent event{actor, 0, receivers, std::move(targets), std::move(text)};
        // A room its host runs hears a player only through the host.
        if (room->host && !sender->host) {
            event.code = EventCode(*event.frame);
            // A pointer of its own keeps the host alive through Screen, even if that call ends
            // with the room being removed.
            std::shared_ptr<RoomHost> host = room->host;
            return host->Screen(std::move(event));
        }
        Deliver(slot, event, 0);
    });
}

void RoomService::Forward(const SlotPtr& slot, const RaisedEvent& event) {
    if (!slot->room) return;
    // The host already has the event from Screen, so it is left out even when it is the master or
    // a named target.
    Deliver(slot, event, slot->room->HostActor());
}

void RoomService::Deliver(const SlotPtr& slot, const RaisedEvent& e, int except) {
    Room& room = *slot->room;
    // Targets win over receivers when both are given. The frame goes out once for each time an
    // actor is listed.
    if (!e.targets.empty()) {
        // Only active members among the targets: an unknown or inactive actor gets nothing.
        for (int t : e.targets)
            if (RoomMember* m = room.Find(t); m && t != except) Send(slot, *m, e.frame);
        return;
    }
    if (e.receivers == 2) {
        if (RoomMember* master = room.Find(room.Master()); master && master->actor != except) Send(slot, *master, e.frame);
        return;
    }
    // For a room with actors 1, 2 and 3, an event raised by 2 with except 1 reaches only 3 when
    // receivers is 0, and both 2 and 3 when it is 1. Values other than 0 and 2 are treated as All.
    for (auto& [a, m] : room.Members())
        if ((e.receivers != 0 || a != e.actor) && a != except) Send(slot, m, e.frame);
}

// The code of a relayed frame, which always begins {"op":"event","code":N (the front writes it so).
int RoomService::EventCode(const std::string& frame) {
    static constexpr std::string_view LEAD = R"({"op":"event","code":)";
    // A frame with another beginning gives -1. After the lead, digits are read up to the first
    // other character, so a code written 12 followed by a comma gives 12, and one that does not
    // start with a digit gives 0.
    if (frame.compare(0, LEAD.size(), LEAD) != 0) return -1;
    int code = 0;
    for (std::size_t i = LEAD.size(); i < frame.size() && frame[i] >= '0' && frame[i] <= '9'; ++i) code = code * 10 + (frame[i] - '0');
    return code;
}

void RoomService::PlayerProps(MemberRef ref, json changes, json all) {
    int shard = ref.slot->shard;
    _shards.Run(shard, [this, ref = std::move(ref), changes = std::move(changes), all = std::move(all)]() mutable {
        RoomMember* m = Current(ref);
        if (!m) return;
        // The room keeps the full set, while the members are sent only the changes.
        m->props = std::move(all);
        Broadcast(ref.slot, {{"op", "playerProps"}, {"actor", ref.actor}, {"props", std::move(changes)}});
    });
}

void RoomService::Nickname(MemberRef ref, std::string nickname) {
    int shard = ref.slot->shard;
    _shards.Run(shard, [this, ref = std::move(ref), nickname = std::move(nickname)] {
        RoomMember* m = Current(ref);
        if (!m) return;
        // Copied and not moved, because the broadcast below still needs the text.
        m->nickname = nickname;
        Broadcast(ref.slot, {{"op", "playerNickname"}, {"actor", ref.actor}, {"nickname", nickname}});
    });
}

}  // namespace ZQ::Server
