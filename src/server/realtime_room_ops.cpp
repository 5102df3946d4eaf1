// Room operations of the realtime service: create, join, join random, rejoin, leave, properties,
// options, master client, events and time-to-live expiry.
#include <algorithm>
#include <cstdint>

#include "core/log.h"
#include "server/realtime_service.h"

namespace ZQ::Server {

using nlohmann::json;
using ZQ::Core::Log;

bool RealtimeService::ValidName(const std::string& name) const {
    // The length is in bytes, so a name with non-ASCII letters reaches the limit with fewer
    // characters. Callers that accept an empty name, meaning that the server picks one, test for
    // it before calling.
    return !name.empty() && name.size() <= _settings.maxNameLength;
}

// Stops at the first fault and writes `error` only then. Null values pass as ordinary values,
// since in a change they ask for a key's removal.
bool RealtimeService::ValidProps(const json& props, std::size_t maxCount, std::string& error) const {
    if (!props.is_object()) {
        error = "properties must be an object";
        return false;
    }
    if (props.size() > maxCount) {
        error = "too many properties";
        return false;
    }
    for (auto it = props.begin(); it != props.end(); ++it) {
        if (it.key().empty() || it.key().size() > _settings.maxPropertyKeyLength) {
            error = "bad property key";
            return false;
        }
        // Measured as JSON text, so quotes and escapes count: the string abc takes 5 bytes.
        if (it.value().dump().size() > _settings.maxPropertyValueBytes) {
            error = "property value too large";
            return false;
        }
    }
    return true;
}

// A list of property keys (strings as a property key may be), at most `maxCount` long.
bool RealtimeService::ReadKeyList(const json& j, std::size_t maxCount, std::vector<std::string>& out) const {
    if (!j.is_array() || j.size() > maxCount) return false;
    for (const auto& k : j) {
        // The type test must come first, because get_ref throws on a value that is not a string.
        if (!k.is_string() || k.get_ref<const std::string&>().empty() ||
            k.get_ref<const std::string&>().size() > _settings.maxPropertyKeyLength)
            return false;
        out.push_back(k.get<std::string>());
    }
    return true;
}

// `error` must be empty on entry, because the checks report through it and then test it. On
// failure `out` may be partly filled, so callers must not use it.
bool RealtimeService::ReadRoomOptions(const json& j, RoomOptions& out, std::string& error) const {
    if (!j.is_object()) {
        error = "options must be an object";
        return false;
    }
    long long maxPlayers = GetInt(j, "maxPlayers").value_or(0);
    long long ttl = GetInt(j, "playerTtl").value_or(0);
    long long emptyTtl = GetInt(j, "emptyRoomTtl").value_or(0);
    if (maxPlayers < 0 || maxPlayers > _settings.maxPlayersPerRoom) error = "maxPlayers out of range";
    if (ttl < -1 || ttl > _settings.maxPlayerTtlMs) error = "playerTtl out of range";
    if (emptyTtl < 0 || emptyTtl > _settings.maxPlayerTtlMs) error = "emptyRoomTtl out of range";
    if (!error.empty()) return false;
    // Zero asks for the server's own limit and is stored as that number: with maxPlayersPerRoom at
    // 16, 0 becomes 16 and 5 stays 5. Quick play compares this stored number.
    out.maxPlayers = static_cast<int>(maxPlayers == 0 ? _settings.maxPlayersPerRoom : maxPlayers);
    // A playerTtl of -1 asks for the longest time the server allows, so the stored value is not
    // negative.
    out.playerTtlMs = static_cast<int>(ttl < 0 ? _settings.maxPlayerTtlMs : ttl);
    out.emptyRoomTtlMs = static_cast<int>(emptyTtl);
    out.isOpen = GetBool(j, "isOpen").value_or(true);
    out.isVisible = GetBool(j, "isVisible").value_or(true);
    out.publishUserId = GetBool(j, "publishUserId").value_or(true);
    if (const json* props = GetObject(j, "props")) {
        if (!ValidProps(*props, static_cast<std::size_t>(_settings.maxRoomProperties), error)) return false;
        out.props = *props;
    }
    if (const json* keys = GetArray(j, "lobbyProps")) {
        if (keys->size() > static_cast<std::size_t>(_settings.maxLobbyProperties)) error = "too many lobby keys";
        // Each element is checked to be a string before the conversion below, which would throw on
        // any other type.
        for (const auto& k : *keys)
            if (!k.is_string() || k.get<std::string>().size() > _settings.maxPropertyKeyLength) error = "bad lobby key";
        if (!error.empty()) return false;
        out.lobbyProps = keys->get<std::vector<std::string>>();
    }
    // Found by key whatever its type, so a value that is not a list, even null, is refused instead
    // of being taken as absent.
    if (auto it = j.find("masterOnlyProps"); it != j.end()) {
        if (!ReadKeyList(*it, static_cast<std::size_t>(_settings.maxRoomProperties), out.masterOnlyProps)) {
            error = "masterOnlyProps must be a list of property keys";
            return false;
        }
    }
    return true;
}

bool RealtimeService::IsActiveMember(const std::string& room, const std::string& userId) const {
    auto it = _rooms.find(room);
    if (it == _rooms.end()) return false;
    const RoomMember* m = it->second->FindUser(userId);
    // A kept place does not count: the user must be in the room now.
    return m && !m->inactive;
}

// `room`, `roomPtr` and `actor` of a user are set together in Enter and Reactivate and cleared
// together in LeaveCurrentRoom. The pointer is borrowed: `_rooms` owns the Room and keeps it at
// one address until the room is erased.
Room* RealtimeService::CurrentRoom(User& u) { return u.room.empty() ? nullptr : u.roomPtr; }

// Inactive members are skipped here, so callers may walk the whole member table without checking.
void RealtimeService::SendMember(RoomMember& m, const SharedText& text) {
    if (m.inactive || !m.peer) return;
    ++_messagesSent;
    m.peer->Send(text);
}

void RealtimeService::Broadcast(Room& room, const json& j, int exceptActor) {
    // The JSON is turned into text once and that text is shared by all receivers, so a larger room
    // does not repeat the work.
    auto text = MakeText(j.dump());
    for (auto& [actor, m] : room.Members())
        if (actor != exceptActor) SendMember(m, text);
}

void RealtimeService::OpCreateRoom(Connection&, User& u, const json& body) {
    if (!u.room.empty()) return Fail(u, "createRoomFailed", "in-room", "already in a room");
    std::string name = GetString(body, "room").value_or("");
    RoomOptions options;
    std::string error;
    // A wrong type is reported here, since GetString has already turned it into an empty name,
    // which would otherwise ask for a generated one.
    if (body.contains("room") && !body["room"].is_string()) error = "room must be a string";
    const json* opts = GetObject(body, "options");
    if (!opts && body.contains("options")) error = "options must be an object";
    // The order matters: ReadRoomOptions runs only while `error` is empty, as it requires. If
    // `error` is still empty after a failure, the name was at fault.
    if (!error.empty() || (!name.empty() && !ValidName(name)) ||
        !ReadRoomOptions(opts ? *opts : json::object(), options, error))
        return Fail(u, "createRoomFailed", "bad-request", error.empty() ? "bad room name" : error);
    CreateAndEnter(u, name, std::move(options), "createRoomFailed");
}

void RealtimeService::CreateAndEnter(User& u, const std::string& requested, RoomOptions options, const char* failOp) {
    // A generated name is tried until one is free, since players may have taken such names
    // themselves. With `_roomSequence` at 4 and a room-5 already there, it tries room-5, settles
    // on room-6, and the room gets sequence 7. A requested name skips the loop and is refused
    // below when taken.
    std::string name = requested;
    while (name.empty() || (requested.empty() && _rooms.count(name))) name = "room-" + std::to_string(++_roomSequence);
    if (_rooms.count(name)) return Fail(u, failOp, "room-exists", "a room of that name exists");
    if (static_cast<int>(_rooms.size()) >= _settings.maxRooms) return Fail(u, failOp, "limit", "no more rooms");
    auto room = std::make_unique<Room>(name, u.lobby, ++_roomSequence, std::move(options));
    // The reference outlives the move into `_rooms`, because only the owning pointer moves and not
    // the Room.
    Room& r = *room;
    _rooms.emplace(name, std::move(room));
    // The lobby's record is made here if there is none. It holds a bare pointer under the room's
    // sequence, and RemoveRoom uses the room's stored lobby and sequence to find the entry again.
    _lobbies[u.lobby].rooms.emplace(r.Sequence(), &r);
    Log::Infof("Room {} created by {} in lobby \"{}\"", name, u.userId, u.lobby);
    if (_membershipListener) _membershipListener->RoomCreated(name);
    Enter(u, r, true);
}

// Puts a user into a room as a new member with a new actor number. It checks nothing: callers must
// have made sure that the user is in no room and that this room may take one more.
void RealtimeService::Enter(User& u, Room& room, bool created) {
    LeaveLobby(u, false);
    RoomMember& m = room.Add(u.userId, u.nickname, u.props);
    m.peer = u.peer.get();
    u.room = room.Name();
    u.roomPtr = &room;
    u.actor = m.actor;
    ++_playersInRooms;
    // The master is 0 in a new room and in one without active members, so the newcomer takes the
    // role. This must precede StateJson below, so that the state sent to the newcomer already
    // names the right master.
    if (room.Master() == 0) room.SetMaster(m.actor);
    Send(u, json{{"op", "joinedRoom"}, {"created", created}, {"rejoined", false}, {"actor", m.actor}, {"room", room.StateJson()}});
    // The newcomer is left out, having just received the whole state with itself among the
    // players.
    Broadcast(room, {{"op", "playerEntered"}, {"player", room.MemberJson(m)}, {"rejoined", false}}, m.actor);
    MarkDirty(room);
}

void RealtimeService::OpJoinRoom(Connection&, User& u, const json& body) {
    auto name = GetString(body, "room");
    if (!name || !ValidName(*name)) return Fail(u, "joinRoomFailed", "bad-request", "room must be a short string");
    if (!u.room.empty()) return Fail(u, "joinRoomFailed", "in-room", "already in a room");
    auto it = _rooms.find(*name);
    if (it == _rooms.end()) return Fail(u, "joinRoomFailed", "room-not-found", "no such room");
    Room& room = *it->second;
    // A kept place is still counted in SlotCount, so returning to it cannot overfill the room.
    // That is why this comes before the tests below, which apply to new members only.
    if (RoomMember* m = room.FindUser(u.userId); m && m->inactive) return Reactivate(u, room, *m);
    if (room.FindUser(u.userId)) return Fail(u, "joinRoomFailed", "already-joined", "already in that room");
    if (!room.Options().isOpen) return Fail(u, "joinRoomFailed", "room-closed", "the room is closed");
    if (room.IsFull()) return Fail(u, "joinRoomFailed", "room-full", "the room is full");
    if (!room.Password().empty() && GetString(body, "password").value_or("") != room.Password()) {
        Log::Infof("Wrong password from {} for room {}", u.userId, room.Name());
        return Fail(u, "joinRoomFailed", "wrong-password", "wrong password");
    }
    Enter(u, room, false);
}

// Looks through the rooms of the user's lobby and enters the first that fits; otherwise it creates
// one if the request allows that.
void RealtimeService::OpJoinRandom(Connection&, User& u, const json& body) {
    if (!u.room.empty()) return Fail(u, "joinRandomFailed", "in-room", "already in a room");
    long long maxPlayers = GetInt(body, "maxPlayers").value_or(0);
    const json* match = GetObject(body, "props");
    json expected = match ? *match : json::object();
    std::string error;
    if (!match && body.contains("props") && !body["props"].is_null())
        return Fail(u, "joinRandomFailed", "bad-request", "props must be an object");
    if (!ValidProps(expected, static_cast<std::size_t>(_settings.maxRoomProperties), error))
        return Fail(u, "joinRandomFailed", "bad-request", error);
    // There may be no record: RemoveRoom erases a lobby left with neither rooms nor members.
    auto lobby = _lobbies.find(u.lobby);
    if (lobby != _lobbies.end()) {
        for (auto& [seq, room] : lobby->second.rooms) {
            const RoomOptions& o = room->Options();
            // Closed, hidden and full rooms are passed over, and so are rooms where only inactive
            // members remain, so nobody is sent to a room without a present player.
            if (!o.isOpen || !o.isVisible || room->IsFull() || room->ActiveCount() == 0) continue;
            // A wished size must equal the room's limit exactly: 4 finds rooms for 4, not rooms
            // for 8. Zero accepts any size.
            if (maxPlayers > 0 && o.maxPlayers != maxPlayers) continue;
            if (!room->Matches(expected)) continue;
            return Enter(u, *room, false);
        }
    }
    // The name and options for a new room are read only from here on, so faults in them go
    // unreported when a room matched.
    if (!GetBool(body, "createIfNone").value_or(false)) return Fail(u, "joinRandomFailed", "no-match", "no matching room");
    RoomOptions options;
    const json* opts = GetObject(body, "options");
    std::string name = GetString(body, "room").value_or("");
    if (!opts && body.contains("options")) error = "options must be an object";
    if (!error.empty() || (!name.empty() && !ValidName(name)) ||
        !ReadRoomOptions(opts ? *opts : json::object(), options, error))
        return Fail(u, "joinRandomFailed", "bad-request", error.empty() ? "bad room name" : error);
    CreateAndEnter(u, name, std::move(options), "joinRandomFailed");
}

void RealtimeService::OpRejoinRoom(Connection&, User& u, const json& body) {
    auto name = GetString(body, "room");
    if (!name || !ValidName(*name)) return Fail(u, "joinRoomFailed", "bad-request", "room must be a short string");
    if (!u.room.empty()) return Fail(u, "joinRoomFailed", "in-room", "already in a room");
    auto it = _rooms.find(*name);
    RoomMember* m = it == _rooms.end() ? nullptr : it->second->FindUser(u.userId);
    // One answer covers a room that does not exist, a user without a place in it, and a user still
    // active there.
    if (!m || !m->inactive) return Fail(u, "joinRoomFailed", "rejoin-failed", "no place kept in that room");
    Reactivate(u, *it->second, *m);
}

// Gives an inactive member its place back under the same actor number. The caller must have found
// `m` inactive, because the counters below undo what LeaveCurrentRoom did when it kept the place.
void RealtimeService::Reactivate(User& u, Room& room, RoomMember& m) {
    LeaveLobby(u, false);
    m.inactive = false;
    m.peer = u.peer.get();
    u.room = room.Name();
    u.roomPtr = &room;
    u.actor = m.actor;
    --u.inactiveSlots;
    ++_playersInRooms;
    // The master is 0 when the last active member went inactive; the first to return then takes
    // the role, before the state is sent.
    bool becameMaster = room.Master() == 0;
    if (becameMaster) room.SetMaster(m.actor);
    Log::Infof("User {} rejoined room {} as actor {}", u.userId, room.Name(), m.actor);
    Send(u, json{{"op", "joinedRoom"}, {"created", false}, {"rejoined", true}, {"actor", m.actor}, {"room", room.StateJson()}});
    Broadcast(room, {{"op", "playerEntered"}, {"player", room.MemberJson(m)}, {"rejoined", true}}, m.actor);
    if (becameMaster) Broadcast(room, {{"op", "masterSwitched"}, {"actor", m.actor}}, m.actor);
    MarkDirty(room);
}

void RealtimeService::OpLeaveRoom(Connection&, User& u, const json& body) {
    if (u.room.empty()) return Send(u, MakeText(ErrorText("not-in-room", "not in a room", "leaveRoom")));
    // The wish to stay inactive is granted only if the room has a playerTtl other than 0;
    // otherwise the place is given up.
    LeaveCurrentRoom(u, GetBool(body, "inactive").value_or(false));
    // Sent after the other members were told, since LeaveCurrentRoom broadcasts before it returns.
    Send(u, json{{"op", "leftRoom"}});
    _statisticsDirty = true;
}

// Detaches the user first and then settles the room, because MemberGone at the end may destroy the
// room, and a user still pointing to it would hold a dangling pointer.
void RealtimeService::LeaveCurrentRoom(User& u, bool asInactive) {
    Room* room = CurrentRoom(u);
    int actor = u.actor;
    u.room.clear();
    u.roomPtr = nullptr;
    u.actor = 0;
    if (!room) return;
    --_playersInRooms;
    RoomMember* m = room->Find(actor);
    bool keep = asInactive && room->Options().playerTtlMs != 0 && m;
    if (keep) {
        m->inactive = true;
        m->peer = nullptr;
        // The deadline is fixed now: with a playerTtl of 30000 the place is kept for 30 seconds,
        // and a later change of the option does not move it.
        m->expires = _now + std::chrono::milliseconds(room->Options().playerTtlMs);
        ++u.inactiveSlots;
    } else {
        room->Remove(actor);
    }
    Log::Infof("User {} left room {}{}", u.userId, room->Name(), keep ? " as inactive" : "");
    // Called for kept places as well, and before MemberGone, after which `room` may no longer be
    // used.
    if (_membershipListener) _membershipListener->MemberLeft(room->Name(), u.userId);
    MemberGone(*room, actor, keep);
}

// The member must already be removed or marked inactive, or it would receive its own playerLeft
// and could be chosen as master again. The removal check comes last because it may destroy `room`.
void RealtimeService::MemberGone(Room& room, int actor, bool inactive) {
    Broadcast(room, {{"op", "playerLeft"}, {"actor", actor}, {"inactive", inactive}});
    if (room.Master() == actor) HandOverMaster(room);
    MarkDirty(room);
    RemoveRoomIfEmpty(room, _now);
}

void RealtimeService::HandOverMaster(Room& room) {
    // The lowest active number takes over: if 1 leaves, 2 is inactive and 3 active, 3 becomes
    // master. With nobody active the role stays at 0 until Enter or Reactivate fills it.
    int next = room.FirstActive();
    room.SetMaster(next);
    if (next != 0) Broadcast(room, {{"op", "masterSwitched"}, {"actor", next}});
}

void RealtimeService::RemoveRoomIfEmpty(Room& room, Clock::time_point now) {
    // Inactive members count too, so a kept place keeps the room alive. Clearing the mark makes
    // the next empty spell start its time anew.
    if (room.SlotCount() > 0) {
        room.emptySince = {};
        return;
    }
    if (room.Options().emptyRoomTtlMs > 0) {
        // The first call on an empty room notes the time and later calls measure from it. With
        // emptyRoomTtl at 5000, a room empty since second 100 survives a check at 104 and goes at
        // 105. With 0 it goes at once.
        if (room.emptySince == Clock::time_point{}) room.emptySince = now;
        if (now - room.emptySince < std::chrono::milliseconds(room.Options().emptyRoomTtlMs)) return;
    }
    RemoveRoom(room.Name());
}

void RealtimeService::RemoveRoom(const std::string& name) {
    auto it = _rooms.find(name);
    if (it == _rooms.end()) return;
    Room& room = *it->second;
    MarkDirty(room);
    auto lobby = _lobbies.find(room.Lobby());
    if (lobby != _lobbies.end()) {
        // The lobby's bare pointer must go before the Room is destroyed below.
        lobby->second.rooms.erase(room.Sequence());
        if (lobby->second.members.empty() && lobby->second.rooms.empty()) _lobbies.erase(lobby);
    }
    Log::Infof("Room {} removed", name);
    // Erasing comes last: `name` may be the room's own string, as RemoveRoomIfEmpty passes it, and
    // is gone together with the room.
    _rooms.erase(it);
}

// Gives up kept places whose time has run out, then removes rooms that have been empty long
// enough. Both times are noticed only when this runs, so it must be called regularly with the
// current time.
void RealtimeService::ExpireInactive(Clock::time_point now) {
    std::vector<std::string> names;
    // The names are copied because RemoveRoomIfEmpty may erase from `_rooms`, which would break a
    // direct walk over it.
    for (auto& [name, room] : _rooms) names.push_back(name);
    for (const auto& name : names) {
        auto it = _rooms.find(name);
        if (it == _rooms.end()) continue;
        Room& room = *it->second;
        // Collected first, since removing a member during the walk would invalidate the iterator.
        std::vector<int> expired;
        for (auto& [actor, m] : room.Members())
            if (m.inactive && now >= m.expires) expired.push_back(actor);
        for (int actor : expired) {
            // Copied, because Remove destroys the member that holds the string.
            std::string userId = room.Find(actor)->userId;
            room.Remove(actor);
            auto u = _users.find(userId);
            // Lowered before ForgetIfUnused, so the user's record no longer counts this place when
            // that call is made.
            if (u != _users.end()) --u->second.inactiveSlots;
            ForgetIfUnused(userId);
            Log::Infof("Inactive actor {} of room {} timed out", actor, name);
            // Members had playerLeft with inactive true when the player went; false now says that
            // the place is gone for good. No new master is needed, since the role was handed on
            // when the member became inactive.
            Broadcast(room, {{"op", "playerLeft"}, {"actor", actor}, {"inactive", false}});
            MarkDirty(room);
        }
        if (_rooms.count(name)) RemoveRoomIfEmpty(room, now);
    }
}

// Works outside a room too: the properties stay with the user, and Enter copies them into the next
// room.
void RealtimeService::OpSetPlayerProps(Connection&, User& u, const json& body) {
    const json* props = GetObject(body, "props");
    std::string error;
    if (!props || !ValidProps(*props, static_cast<std::size_t>(_settings.maxPlayerProperties), error))
        return Send(u, MakeText(ErrorText("bad-request", error.empty() ? "props must be an object" : error, "setPlayerProps")));
    // Merged in a copy, so a refused change leaves the user's table as it was. The limit applies
    // to the result: with room for 3 keys, a table of a, b and c may drop a and add d in one
    // request.
    json merged = u.props;
    for (auto it = props->begin(); it != props->end(); ++it) {
        if (it.value().is_null()) merged.erase(it.key());
        else merged[it.key()] = it.value();
    }
    if (merged.size() > static_cast<std::size_t>(_settings.maxPlayerProperties))
        return Send(u, MakeText(ErrorText("limit", "too many player properties", "setPlayerProps")));
    u.props = std::move(merged);
    Room* room = CurrentRoom(u);
    if (!room) return;
    if (RoomMember* m = room->Find(u.actor)) m->props = u.props;
    // Only the change is sent, with null for removed keys, not the whole merged table.
    Broadcast(*room, {{"op", "playerProps"}, {"actor", u.actor}, {"props", *props}});
}

void RealtimeService::OpSetRoomProps(Connection&, User& u, const json& body) {
    Room* room = CurrentRoom(u);
    if (!room) return Send(u, MakeText(ErrorText("not-in-room", "not in a room", "setRoomProps")));
    const json* props = GetObject(body, "props");
    std::string error;
    if (!props || !ValidProps(*props, static_cast<std::size_t>(_settings.maxRoomProperties), error))
        return Send(u, MakeText(ErrorText("bad-request", error.empty() ? "props must be an object" : error, "setRoomProps")));
    // One protected key refuses the whole request before anything is written, so a change is never
    // half applied. The master skips this test.
    if (room->Master() != u.actor)
        for (auto it = props->begin(); it != props->end(); ++it)
            if (room->IsMasterOnly(it.key()))
                return Send(u, MakeText(ErrorText("not-master", "only the master client may write " + it.key(), "setRoomProps")));
    if (room->PropCountAfter(*props) > static_cast<std::size_t>(_settings.maxRoomProperties))
        return Send(u, MakeText(ErrorText("limit", "too many room properties", "setRoomProps")));
    // What MergeProps returns is broadcast instead of the request, because it carries the marker
    // in place of a password.
    json seen = room->MergeProps(*props);
    Broadcast(*room, {{"op", "roomProps"}, {"actor", u.actor}, {"props", std::move(seen)}});
    MarkDirty(*room);
}

void RealtimeService::OpSetRoomOptions(Connection&, User& u, const json& body) {
    Room* room = CurrentRoom(u);
    if (!room) return Send(u, MakeText(ErrorText("not-in-room", "not in a room", "setRoomOptions")));
    if (room->Master() != u.actor) return Send(u, MakeText(ErrorText("not-master", "only the master client may", "setRoomOptions")));
    auto ttl = GetInt(body, "playerTtl");
    if (ttl && (*ttl < -1 || *ttl > _settings.maxPlayerTtlMs))
        return Send(u, MakeText(ErrorText("bad-request", "playerTtl out of range", "setRoomOptions")));
    RoomOptions& o = room->Options();
    // An option the request leaves out keeps its present value.
    o.isOpen = GetBool(body, "isOpen").value_or(o.isOpen);
    o.isVisible = GetBool(body, "isVisible").value_or(o.isVisible);
    if (ttl) o.playerTtlMs = static_cast<int>(*ttl < 0 ? _settings.maxPlayerTtlMs : *ttl);
    // All three values are sent as now stored, changed or not, so a playerTtl of -1 reaches
    // members as the real number of milliseconds.
    Broadcast(*room, {{"op", "roomOptions"}, {"isOpen", o.isOpen}, {"isVisible", o.isVisible}, {"playerTtl", o.playerTtlMs}});
    MarkDirty(*room);
}

void RealtimeService::OpSetMaster(Connection&, User& u, const json& body) {
    Room* room = CurrentRoom(u);
    if (!room) return Send(u, MakeText(ErrorText("not-in-room", "not in a room", "setMaster")));
    if (room->Master() != u.actor) return Send(u, MakeText(ErrorText("not-master", "only the master client may", "setMaster")));
    auto actor = GetInt(body, "actor");
    RoomMember* target = actor ? room->Find(static_cast<int>(*actor)) : nullptr;
    // An inactive member is refused, which keeps the rule that the master is either an active
    // member or 0.
    if (!target || target->inactive) return Send(u, MakeText(ErrorText("bad-request", "no such active player", "setMaster")));
    room->SetMaster(target->actor);
    Broadcast(*room, {{"op", "masterSwitched"}, {"actor", target->actor}});
}

// Targets are actor numbers: a non-empty list of distinct positive integers, no longer than a room
// can be large. Returns false when the list is not that.
bool RealtimeService::ReadTargets(const json& j, std::vector<int>& out) const {
    // The bound on the length also bounds the search for duplicates below, which compares each
    // number with all earlier ones.
    if (!j.is_array() || j.empty() || j.size() > static_cast<std::size_t>(_settings.maxPlayersPerRoom)) return false;
    for (const auto& t : j) {
        // The range is tested on the wide type before narrowing to int; otherwise 4294967297 could
        // turn into actor 1.
        if (!t.is_number_integer() || t.get<long long>() < 1 || t.get<long long>() > INT32_MAX) return false;
        int actor = t.get<int>();
        if (std::find(out.begin(), out.end(), actor) != out.end()) return false;
        out.push_back(actor);
    }
    return true;
}

// Checks an event, builds its text once and sends it to the named targets, or else to the group
// that `receivers` selects. Code 7 from actor 3 without content goes out as
// {"op":"event","code":7,"sender":3,"content":{}}.
void RealtimeService::OpRaiseEvent(Connection&, User& u, const json& body) {
    Room* room = CurrentRoom(u);
    if (!room) return Send(u, MakeText(ErrorText("not-in-room", "not in a room", "raiseEvent")));
    auto code = GetInt(body, "code");
    auto receivers = GetInt(body, "receivers").value_or(0);
    const json* content = GetObject(body, "content");
    auto it = body.find("content");
    // Absent or null content is allowed and sent as an empty object; any other type is refused.
    bool contentOk = it == body.end() || it->is_null() || content;
    std::vector<int> targets;
    auto targetsIt = body.find("targets");
    // The two ways to address an event exclude each other: targets given together with receivers
    // are refused, even when receivers is 0.
    bool targetsOk = targetsIt == body.end() || (!body.contains("receivers") && ReadTargets(*targetsIt, targets));
    if (!code || *code < 0 || *code > 255 || receivers < 0 || receivers > 2 || !contentOk || !targetsOk)
        return Send(u, MakeText(ErrorText("bad-request", "code 0-255, receivers 0-2 or targets, content an object", "raiseEvent")));
    // Counts accepted events, once each, however many members receive them.
    ++_eventsRelayed;
    // The sender is the server's own knowledge of who raised it, never a field of the request.
    // Written by hand: this is the hottest path, and a copy of the content into a new document
    // would cost more than the relay itself.
    auto text = MakeText(R"({"op":"event","code":)" + std::to_string(*code) + R"(,"sender":)" + std::to_string(u.actor) +
                         R"(,"content":)" + (content ? content->dump() : std::string("{}")) + "}");
    // An empty list here means that no targets were given, since ReadTargets refuses an empty one.
    if (!targets.empty()) {
        // Only active members among the targets: an unknown or inactive actor gets nothing.
        for (int actor : targets)
            if (RoomMember* m = room->Find(actor)) SendMember(*m, text);
        return;
    }
    // With 2 the event goes to the master alone, even when the master raised it.
    if (receivers == 2) {
        if (RoomMember* master = room->Find(room->Master())) SendMember(*master, text);
        return;
    }
    // With 0 everyone but the sender gets the event; with 1 the sender gets it back as well.
    for (auto& [actor, m] : room->Members())
        if (receivers != 0 || actor != u.actor) SendMember(m, text);
}

}  // namespace ZQ::Server
