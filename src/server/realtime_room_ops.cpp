// Room operations of the realtime service: create, join, join random, rejoin, leave, properties,
// options, master client, events and time-to-live expiry.
#include <algorithm>
#include <cstdint>

#include "core/log.h"
#include "server/realtime_service.h"
#include "server/text_rules.h"

namespace ZQ::Server {

using nlohmann::json;
using ZQ::Core::Log;

bool RealtimeService::ValidRoomName(const std::string& name) const { return ValidName(name, _settings.maxNameLength); }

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
        if (it.key().empty() || Utf8Length(it.key()) > _settings.maxPropertyKeyLength) {
            error = "bad property key";
            return false;
        }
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
        if (!k.is_string() || k.get_ref<const std::string&>().empty() ||
            Utf8Length(k.get_ref<const std::string&>()) > _settings.maxPropertyKeyLength)
            return false;
        out.push_back(k.get<std::string>());
    }
    return true;
}

bool RealtimeService::ReadRoomOptions(const json& j, RoomOptions& out, std::string& error) const {
    RequestReader r(j);
    auto maxPlayers = r.Int("maxPlayers", 0, _settings.maxPlayersPerRoom);
    auto ttl = r.Int("playerTtl", -1, _settings.maxPlayerTtlMs);
    auto emptyTtl = r.Int("emptyRoomTtl", 0, _settings.maxPlayerTtlMs);
    auto isOpen = r.Bool("isOpen"), isVisible = r.Bool("isVisible"), publishUserId = r.Bool("publishUserId");
    const json* props = r.Object("props");
    const json* lobbyKeys = r.Array("lobbyProps");
    const json* masterKeys = r.Array("masterOnlyProps");
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    out.maxPlayers = static_cast<int>(maxPlayers.value_or(0) == 0 ? _settings.maxPlayersPerRoom : *maxPlayers);
    out.playerTtlMs = static_cast<int>(ttl.value_or(0) < 0 ? _settings.maxPlayerTtlMs : ttl.value_or(0));
    out.emptyRoomTtlMs = static_cast<int>(emptyTtl.value_or(0));
    out.isOpen = isOpen.value_or(true);
    out.isVisible = isVisible.value_or(true);
    out.publishUserId = publishUserId.value_or(true);
    if (props) {
        if (!ValidProps(*props, static_cast<std::size_t>(_settings.maxRoomProperties), error)) return false;
        if (PropsBytes(*props) > _settings.maxRoomPropertiesBytes) {
            error = "room properties too large";
            return false;
        }
        out.props = *props;
    }
    if (lobbyKeys && !ReadKeyList(*lobbyKeys, static_cast<std::size_t>(_settings.maxLobbyProperties), out.lobbyProps)) {
        error = "lobbyProps must be a short list of property keys";
        return false;
    }
    if (masterKeys && !ReadKeyList(*masterKeys, static_cast<std::size_t>(_settings.maxRoomProperties), out.masterOnlyProps)) {
        error = "masterOnlyProps must be a list of property keys";
        return false;
    }
    return true;
}

// The room name and options of a create (or of join random's create when none matches).
bool RealtimeService::ReadCreate(RequestReader& r, std::string& name, RoomOptions& options, std::string& error) const {
    name = r.String("room").value_or("");
    const json* opts = r.Object("options");
    if (!r.Ok()) error = r.Error();
    else if (!name.empty() && !ValidRoomName(name)) error = "bad room name";
    else ReadRoomOptions(opts ? *opts : json::object(), options, error);
    return error.empty();
}

bool RealtimeService::IsActiveMember(const std::string& room, const std::string& userId) const {
    auto it = _rooms.find(room);
    if (it == _rooms.end()) return false;
    const RoomMember* m = it->second->FindUser(userId);
    return m && !m->inactive;
}

Room* RealtimeService::CurrentRoom(User& u) { return u.room.empty() ? nullptr : u.roomPtr; }

void RealtimeService::SendMember(RoomMember& m, const SharedText& text) {
    if (m.inactive || !m.peer) return;
    ++_messagesSent;
    m.peer->Send(text);
}

void RealtimeService::Broadcast(Room& room, const json& j, int exceptActor) {
    auto text = MakeText(j.dump());
    for (auto& [actor, m] : room.Members())
        if (actor != exceptActor) SendMember(m, text);
}

void RealtimeService::OpCreateRoom(Connection&, User& u, const json& body) {
    RequestReader r(body);
    std::string name, error;
    RoomOptions options;
    if (!ReadCreate(r, name, options, error)) return Fail(u, "createRoomFailed", "bad-request", error);
    if (!u.room.empty()) return Fail(u, "createRoomFailed", "in-room", "already in a room");
    CreateAndEnter(u, name, std::move(options), "createRoomFailed");
}

void RealtimeService::CreateAndEnter(User& u, const std::string& requested, RoomOptions options, const char* failOp) {
    std::string name = requested;
    while (name.empty() || (requested.empty() && _rooms.count(name))) name = "room-" + std::to_string(++_roomSequence);
    if (_rooms.count(name)) return Fail(u, failOp, "room-exists", "a room of that name exists");
    if (static_cast<int>(_rooms.size()) >= _settings.maxRooms) return Fail(u, failOp, "limit", "no more rooms");
    auto room = std::make_unique<Room>(name, u.lobby, ++_roomSequence, std::move(options));
    Room& r = *room;
    _rooms.emplace(name, std::move(room));
    _lobbies[u.lobby].rooms.emplace(r.Sequence(), &r);
    Log::Infof("Room {} created by {} in lobby \"{}\"", name, u.userId, u.lobby);
    if (_membershipListener) _membershipListener->RoomCreated(name);
    Enter(u, r, true);
}

void RealtimeService::Enter(User& u, Room& room, bool created) {
    LeaveLobby(u, false);
    RoomMember& m = room.Add(u.userId, u.nickname, u.props);
    m.peer = u.peer.get();
    u.room = room.Name();
    u.roomPtr = &room;
    u.actor = m.actor;
    ++_playersInRooms;
    if (room.Master() == 0) room.SetMaster(m.actor);
    Send(u, json{{"op", "joinedRoom"}, {"created", created}, {"rejoined", false}, {"actor", m.actor}, {"room", room.StateJson()}});
    Broadcast(room, {{"op", "playerEntered"}, {"player", room.MemberJson(m)}, {"rejoined", false}}, m.actor);
    MarkDirty(room);
}

void RealtimeService::OpJoinRoom(Connection&, User& u, const json& body) {
    RequestReader r(body);
    r.Require("room");
    auto name = r.String("room");
    auto password = r.String("password");
    if (!r.Ok() || !ValidRoomName(*name))
        return Fail(u, "joinRoomFailed", "bad-request", r.Ok() ? "room must be a short name" : r.Error());
    if (!u.room.empty()) return Fail(u, "joinRoomFailed", "in-room", "already in a room");
    auto it = _rooms.find(*name);
    if (it == _rooms.end()) return Fail(u, "joinRoomFailed", "room-not-found", "no such room");
    Room& room = *it->second;
    if (RoomMember* m = room.FindUser(u.userId); m && m->inactive) return Reactivate(u, room, *m);
    if (room.FindUser(u.userId)) return Fail(u, "joinRoomFailed", "already-joined", "already in that room");
    if (!room.Options().isOpen) return Fail(u, "joinRoomFailed", "room-closed", "the room is closed");
    if (room.IsFull()) return Fail(u, "joinRoomFailed", "room-full", "the room is full");
    if (!room.Password().empty() && !SameSecret(password.value_or(""), room.Password())) {
        Log::Infof("Wrong password from {} for room {}", u.userId, room.Name());
        return Fail(u, "joinRoomFailed", "wrong-password", "wrong password");
    }
    Enter(u, room, false);
}

void RealtimeService::OpJoinRandom(Connection&, User& u, const json& body) {
    RequestReader r(body);
    long long maxPlayers = r.Int("maxPlayers", 0, _settings.maxPlayersPerRoom).value_or(0);
    const json* match = r.Object("props");
    bool createIfNone = r.Bool("createIfNone").value_or(false);
    std::string name, error;
    RoomOptions options;
    // The options of the room to create are checked even when a match makes them unneeded.
    if (!ReadCreate(r, name, options, error)) return Fail(u, "joinRandomFailed", "bad-request", error);
    json expected = match ? *match : json::object();
    if (!ValidProps(expected, static_cast<std::size_t>(_settings.maxRoomProperties), error))
        return Fail(u, "joinRandomFailed", "bad-request", error);
    if (!u.room.empty()) return Fail(u, "joinRandomFailed", "in-room", "already in a room");
    auto lobby = _lobbies.find(u.lobby);
    if (lobby != _lobbies.end()) {
        for (auto& [seq, room] : lobby->second.rooms) {
            const RoomOptions& o = room->Options();
            if (!o.isOpen || !o.isVisible || room->IsFull() || room->ActiveCount() == 0) continue;
            if (maxPlayers > 0 && o.maxPlayers != maxPlayers) continue;
            if (!room->Matches(expected)) continue;
            return Enter(u, *room, false);
        }
    }
    if (!createIfNone) return Fail(u, "joinRandomFailed", "no-match", "no matching room");
    CreateAndEnter(u, name, std::move(options), "joinRandomFailed");
}

void RealtimeService::OpRejoinRoom(Connection&, User& u, const json& body) {
    RequestReader r(body);
    r.Require("room");
    auto name = r.String("room");
    if (!r.Ok() || !ValidRoomName(*name))
        return Fail(u, "joinRoomFailed", "bad-request", r.Ok() ? "room must be a short name" : r.Error());
    if (!u.room.empty()) return Fail(u, "joinRoomFailed", "in-room", "already in a room");
    auto it = _rooms.find(*name);
    RoomMember* m = it == _rooms.end() ? nullptr : it->second->FindUser(u.userId);
    if (!m || !m->inactive) return Fail(u, "joinRoomFailed", "rejoin-failed", "no place kept in that room");
    Reactivate(u, *it->second, *m);
}

void RealtimeService::Reactivate(User& u, Room& room, RoomMember& m) {
    LeaveLobby(u, false);
    m.inactive = false;
    m.peer = u.peer.get();
    u.room = room.Name();
    u.roomPtr = &room;
    u.actor = m.actor;
    --u.inactiveSlots;
    ++_playersInRooms;
    bool becameMaster = room.Master() == 0;
    if (becameMaster) room.SetMaster(m.actor);
    Log::Infof("User {} rejoined room {} as actor {}", u.userId, room.Name(), m.actor);
    Send(u, json{{"op", "joinedRoom"}, {"created", false}, {"rejoined", true}, {"actor", m.actor}, {"room", room.StateJson()}});
    Broadcast(room, {{"op", "playerEntered"}, {"player", room.MemberJson(m)}, {"rejoined", true}}, m.actor);
    if (becameMaster) Broadcast(room, {{"op", "masterSwitched"}, {"actor", m.actor}}, m.actor);
    MarkDirty(room);
}

void RealtimeService::OpLeaveRoom(Connection&, User& u, const json& body) {
    RequestReader r(body);
    bool inactive = r.Bool("inactive").value_or(false);
    if (!r.Ok()) return Send(u, MakeText(ErrorText("bad-request", r.Error(), "leaveRoom")));
    if (u.room.empty()) return Send(u, MakeText(ErrorText("not-in-room", "not in a room", "leaveRoom")));
    LeaveCurrentRoom(u, inactive);
    Send(u, json{{"op", "leftRoom"}});
    _statisticsDirty = true;
}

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
        m->expires = _now + std::chrono::milliseconds(room->Options().playerTtlMs);
        ++u.inactiveSlots;
    } else {
        room->Remove(actor);
    }
    Log::Infof("User {} left room {}{}", u.userId, room->Name(), keep ? " as inactive" : "");
    if (_membershipListener) _membershipListener->MemberLeft(room->Name(), u.userId);
    MemberGone(*room, actor, keep);
}

void RealtimeService::MemberGone(Room& room, int actor, bool inactive) {
    Broadcast(room, {{"op", "playerLeft"}, {"actor", actor}, {"inactive", inactive}});
    if (room.Master() == actor) HandOverMaster(room);
    MarkDirty(room);
    RemoveRoomIfEmpty(room, _now);
}

void RealtimeService::HandOverMaster(Room& room) {
    int next = room.FirstActive();
    room.SetMaster(next);
    if (next != 0) Broadcast(room, {{"op", "masterSwitched"}, {"actor", next}});
}

void RealtimeService::RemoveRoomIfEmpty(Room& room, Clock::time_point now) {
    if (room.SlotCount() > 0) {
        room.emptySince = {};
        return;
    }
    if (room.Options().emptyRoomTtlMs > 0) {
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
        lobby->second.rooms.erase(room.Sequence());
        if (lobby->second.members.empty() && lobby->second.rooms.empty()) _lobbies.erase(lobby);
    }
    Log::Infof("Room {} removed", name);
    _rooms.erase(it);
}

void RealtimeService::ExpireInactive(Clock::time_point now) {
    std::vector<std::string> names;
    for (auto& [name, room] : _rooms) names.push_back(name);
    for (const auto& name : names) {
        auto it = _rooms.find(name);
        if (it == _rooms.end()) continue;
        Room& room = *it->second;
        std::vector<int> expired;
        for (auto& [actor, m] : room.Members())
            if (m.inactive && now >= m.expires) expired.push_back(actor);
        for (int actor : expired) {
            std::string userId = room.Find(actor)->userId;
            room.Remove(actor);
            auto u = _users.find(userId);
            if (u != _users.end()) --u->second.inactiveSlots;
            ForgetIfUnused(userId);
            Log::Infof("Inactive actor {} of room {} timed out", actor, name);
            Broadcast(room, {{"op", "playerLeft"}, {"actor", actor}, {"inactive", false}});
            MarkDirty(room);
        }
        if (_rooms.count(name)) RemoveRoomIfEmpty(room, now);
    }
}

// The `props` member of a property write: required, an object within the key and size limits.
const json* RealtimeService::ReadPropsChange(const json& body, std::size_t maxCount, std::string& error) const {
    RequestReader r(body);
    r.Require("props");
    const json* props = r.Object("props");
    if (!r.Ok()) error = r.Error();
    else ValidProps(*props, maxCount, error);
    return error.empty() ? props : nullptr;
}

void RealtimeService::OpSetPlayerProps(Connection&, User& u, const json& body) {
    std::string error;
    const json* props = ReadPropsChange(body, static_cast<std::size_t>(_settings.maxPlayerProperties), error);
    if (!props) return Send(u, MakeText(ErrorText("bad-request", error, "setPlayerProps")));
    json merged = u.props;
    for (auto it = props->begin(); it != props->end(); ++it) {
        if (it.value().is_null()) merged.erase(it.key());
        else merged[it.key()] = it.value();
    }
    if (merged.size() > static_cast<std::size_t>(_settings.maxPlayerProperties) || PropsBytes(merged) > _settings.maxPlayerPropertiesBytes)
        return Send(u, MakeText(ErrorText("limit", "too many player properties", "setPlayerProps")));
    u.props = std::move(merged);
    Room* room = CurrentRoom(u);
    if (!room) return;
    if (RoomMember* m = room->Find(u.actor)) m->props = u.props;
    Broadcast(*room, {{"op", "playerProps"}, {"actor", u.actor}, {"props", *props}});
}

void RealtimeService::OpSetRoomProps(Connection&, User& u, const json& body) {
    Room* room = CurrentRoom(u);
    if (!room) return Send(u, MakeText(ErrorText("not-in-room", "not in a room", "setRoomProps")));
    std::string error;
    const json* props = ReadPropsChange(body, static_cast<std::size_t>(_settings.maxRoomProperties), error);
    if (!props) return Send(u, MakeText(ErrorText("bad-request", error, "setRoomProps")));
    if (room->Master() != u.actor)
        for (auto it = props->begin(); it != props->end(); ++it)
            if (room->IsMasterOnly(it.key()))
                return Send(u, MakeText(ErrorText("not-master", "only the master client may write " + it.key(), "setRoomProps")));
    auto after = room->SizeAfter(*props);
    if (after.count > static_cast<std::size_t>(_settings.maxRoomProperties) || after.bytes > _settings.maxRoomPropertiesBytes)
        return Send(u, MakeText(ErrorText("limit", "too many room properties", "setRoomProps")));
    json seen = room->MergeProps(*props);
    Broadcast(*room, {{"op", "roomProps"}, {"actor", u.actor}, {"props", std::move(seen)}});
    MarkDirty(*room);
}

void RealtimeService::OpSetRoomOptions(Connection&, User& u, const json& body) {
    RequestReader r(body);
    auto isOpen = r.Bool("isOpen"), isVisible = r.Bool("isVisible");
    auto ttl = r.Int("playerTtl", -1, _settings.maxPlayerTtlMs);
    if (!r.Ok()) return Send(u, MakeText(ErrorText("bad-request", r.Error(), "setRoomOptions")));
    Room* room = CurrentRoom(u);
    if (!room) return Send(u, MakeText(ErrorText("not-in-room", "not in a room", "setRoomOptions")));
    if (room->Master() != u.actor) return Send(u, MakeText(ErrorText("not-master", "only the master client may", "setRoomOptions")));
    RoomOptions& o = room->Options();
    o.isOpen = isOpen.value_or(o.isOpen);
    o.isVisible = isVisible.value_or(o.isVisible);
    if (ttl) o.playerTtlMs = static_cast<int>(*ttl < 0 ? _settings.maxPlayerTtlMs : *ttl);
    Broadcast(*room, {{"op", "roomOptions"}, {"isOpen", o.isOpen}, {"isVisible", o.isVisible}, {"playerTtl", o.playerTtlMs}});
    MarkDirty(*room);
}

void RealtimeService::OpSetMaster(Connection&, User& u, const json& body) {
    RequestReader r(body);
    r.Require("actor");
    auto actor = r.Int("actor", 1, INT32_MAX);
    if (!r.Ok()) return Send(u, MakeText(ErrorText("bad-request", r.Error(), "setMaster")));
    Room* room = CurrentRoom(u);
    if (!room) return Send(u, MakeText(ErrorText("not-in-room", "not in a room", "setMaster")));
    if (room->Master() != u.actor) return Send(u, MakeText(ErrorText("not-master", "only the master client may", "setMaster")));
    RoomMember* target = room->Find(static_cast<int>(*actor));
    if (!target || target->inactive) return Send(u, MakeText(ErrorText("bad-request", "no such active player", "setMaster")));
    room->SetMaster(target->actor);
    Broadcast(*room, {{"op", "masterSwitched"}, {"actor", target->actor}});
}

// Targets are actor numbers: a non-empty list of distinct positive integers, no longer than a room
// can be large. Returns false when the list is not that.
bool RealtimeService::ReadTargets(const json& j, std::vector<int>& out) const {
    if (!j.is_array() || j.empty() || j.size() > static_cast<std::size_t>(_settings.maxPlayersPerRoom)) return false;
    for (const auto& t : j) {
        if (!t.is_number_integer() || t.get<long long>() < 1 || t.get<long long>() > INT32_MAX) return false;
        int actor = t.get<int>();
        if (std::find(out.begin(), out.end(), actor) != out.end()) return false;
        out.push_back(actor);
    }
    return true;
}

void RealtimeService::OpRaiseEvent(Connection&, User& u, const json& body) {
    RequestReader r(body);
    r.Require("code");
    auto code = r.Int("code", 0, 255);
    auto receivers = r.Int("receivers", 0, 2).value_or(0);
    const json* content = r.Object("content");
    std::vector<int> targets;
    if (const json* list = r.Array("targets"); list && (r.Has("receivers") || !ReadTargets(*list, targets)))
        r.Fail("targets must be distinct actor numbers, and not given with receivers");
    if (!r.Ok()) return Send(u, MakeText(ErrorText("bad-request", r.Error(), "raiseEvent")));
    Room* room = CurrentRoom(u);
    if (!room) return Send(u, MakeText(ErrorText("not-in-room", "not in a room", "raiseEvent")));
    ++_eventsRelayed;
    // The sender is the server's own knowledge of who raised it, never a field of the request.
    // Written by hand: this is the hottest path, and a copy of the content into a new document
    // would cost more than the relay itself.
    auto text = MakeText(R"({"op":"event","code":)" + std::to_string(*code) + R"(,"sender":)" + std::to_string(u.actor) +
                         R"(,"content":)" + (content ? content->dump() : std::string("{}")) + "}");
    if (!targets.empty()) {
        // Only active members among the targets: an unknown or inactive actor gets nothing.
        for (int actor : targets)
            if (RoomMember* m = room->Find(actor)) SendMember(*m, text);
        return;
    }
    if (receivers == 2) {
        if (RoomMember* master = room->Find(room->Master())) SendMember(*master, text);
        return;
    }
    for (auto& [actor, m] : room->Members())
        if (receivers != 0 || actor != u.actor) SendMember(m, text);
}

}  // namespace ZQ::Server
