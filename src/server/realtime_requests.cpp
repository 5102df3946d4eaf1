// The realtime front's operations: every member of every request is checked here, on the
// connection's shard, before the work goes to the lobbies or to the room's shard.
#include <algorithm>
#include <cstdint>

#include "server/server_log.h"
#include "server/realtime_service.h"
#include "server/text_rules.h"

namespace ZQ::Server {

using nlohmann::json;

// Checks.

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

// Targets are actor numbers: a non-empty list of distinct positive integers, no longer than a room
// can be large.
bool RealtimeService::ReadTargets(const json& j, std::vector<int>& out) const {
    if (!j.is_array() || j.empty() || j.size() > static_cast<std::size_t>(_settings.maxPlayersPerRoom)) return false;
    for (const auto& t : j) {
        if (!IntegerIn(t, 1, INT32_MAX)) return false;
        int actor = t.get<int>();
        if (std::find(out.begin(), out.end(), actor) != out.end()) return false;
        out.push_back(actor);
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

// The room name and options of a create (or of quick play's create when nothing matches).
bool RealtimeService::ReadCreate(RequestReader& r, std::string& name, RoomOptions& options, std::string& error) const {
    name = r.String("room").value_or("");
    const json* opts = r.Object("options");
    if (!r.Ok()) error = r.Error();
    else if (!name.empty() && !ValidRoomName(name)) error = "bad room name";
    else ReadRoomOptions(opts ? *opts : json::object(), options, error);
    return error.empty();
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

// Entering and leaving rooms: the connection holds its later messages until the room answers.

Joiner RealtimeService::JoinerOf(Connection& c) const { return {c.peer, c.id, c.shard, c.user, c.nickname, c.props, c.lobby}; }

MemberRef RealtimeService::MemberOf(Connection& c) const { return {c.room, c.actor, c.id, c.peer, c.shard}; }

EnterDone RealtimeService::WhenEntered(Connection& c) {
    c.busy = true;
    return [this, shard = c.shard, id = c.id](struct Entered e) { Entered(shard, id, e); };
}

void RealtimeService::Entered(int shard, uint64_t id, const struct Entered& e) {
    Connection* c = Find(shard, id);
    bool joined = e.result == Entered::Result::Joined;
    if (!c || c->closed) {
        // Gone while the room let it in: it leaves as a drop would.
        if (joined) _rooms.Leave({e.slot, e.actor, id, nullptr, shard}, true, nullptr);
        return;
    }
    if (joined) {
        c->room = e.slot;
        c->actor = e.actor;
        // Entering a room leaves the lobby silently; the lobby stays the one new rooms use.
        if (c->inLobby) _lobbies.Leave(c->id);
        c->inLobby = false;
        _lobbies.Unwatch(c->id);
    }
    Resume(*c);
}

// Names are unique across a cluster: a room another node holds exists, and the names the server
// chooses carry the node's id. In a cluster a room stays on its creator's shard, where the name's
// claim is settled; a single server spreads its rooms over the shards.
void RealtimeService::CreateAndEnter(Connection& c, const std::string& requested, RoomOptions options, const char* failOp) {
    if (!_cluster) return CreateOnNextShard(c, requested, std::move(options), failOp);
    std::string code;
    if (!requested.empty() && _cluster->RoomNode(requested))
        return Fail(c, failOp, "room-exists", "a room of that name exists");
    std::string name = requested.empty() ? NewClusterRoomName() : requested;
    SlotPtr slot = _rooms.Reserve(name, c.shard, code);
    const char* request = std::string_view(failOp) == "createRoomFailed" ? "createRoom" : "joinRandom";
    // This node is full: another one may take the room.
    if (!slot && code == "limit" && SentElsewhere(c, request, failOp, "")) return;
    if (!slot) return Fail(c, failOp, code, code == "limit" ? "no more rooms" : "a room of that name exists");
    // Two nodes may be asked for the same name at once: the cluster's directory settles it.
    c.busy = true;
    auto made = std::make_shared<std::pair<SlotPtr, RoomOptions>>(slot, std::move(options));
    _cluster->ClaimName(name, [this, shard = c.shard, id = c.id, made, failOp](bool ours) {
        _shards.Post(shard, [this, shard, id, made, failOp, ours] { Claimed(shard, id, made->first, std::move(made->second), failOp, ours); });
    });
}

void RealtimeService::Claimed(int shard, uint64_t id, SlotPtr slot, RoomOptions options, const char* failOp, bool ours) {
    Connection* c = Find(shard, id);
    bool gone = !c || c->closed;
    if (!ours || gone) {
        _rooms.Release(slot);
        if (ours) _cluster->ReleaseName(slot->name);
        if (gone) return;
        Fail(*c, failOp, "room-exists", "a room of that name exists");
        return Resume(*c);
    }
    _rooms.Create(std::move(slot), JoinerOf(*c), std::move(options), WhenEntered(*c));
}

// Rooms take the shards in turn: a room's relay (a write to every member) is most of a shard's
// work, so the rooms, not their creators' connections, are what must be spread evenly. The name is
// reserved here, as the request is read, so a join read after it finds the name and waits on the
// room's shard until the room is made.
void RealtimeService::CreateOnNextShard(Connection& c, const std::string& name, RoomOptions options, const char* failOp) {
    int shard = static_cast<int>(_roomsPlaced.fetch_add(1, std::memory_order_relaxed) % static_cast<unsigned>(_shards.Count()));
    std::string code;
    SlotPtr slot = _rooms.Reserve(name, shard, code);
    if (!slot) return Fail(c, failOp, code, code == "limit" ? "no more rooms" : "a room of that name exists");
    _rooms.Create(std::move(slot), JoinerOf(c), std::move(options), WhenEntered(c));
}

void RealtimeService::OpCreateRoom(Connection& c, const json& body) {
    RequestReader r(body);
    std::string name, error;
    RoomOptions options;
    if (!ReadCreate(r, name, options, error)) return Fail(c, "createRoomFailed", "bad-request", error);
    if (c.room) return Fail(c, "createRoomFailed", "in-room", "already in a room");
    CreateAndEnter(c, name, std::move(options), "createRoomFailed");
}

// The room a join or rejoin names, once the request is sound and the connection is in no room;
// otherwise the failure is sent and nothing is given.
SlotPtr RealtimeService::RoomToEnter(Connection& c, RequestReader& r, const char* request, const char* unknownCode,
                                     const char* unknownMessage) {
    r.Require("room");
    auto name = r.String("room");
    if (!r.Ok() || !ValidRoomName(*name)) {
        Fail(c, "joinRoomFailed", "bad-request", r.Ok() ? "room must be a short name" : r.Error());
        return nullptr;
    }
    if (c.room) {
        Fail(c, "joinRoomFailed", "in-room", "already in a room");
        return nullptr;
    }
    SlotPtr slot = _rooms.Find(*name);
    if (!slot && !SentElsewhere(c, request, "joinRoomFailed", *name)) Fail(c, "joinRoomFailed", unknownCode, unknownMessage);
    return slot;
}

bool RealtimeService::SentElsewhere(Connection& c, const char* request, const char* failOp, const std::string& room) {
    if (!_cluster) return false;
    if (!room.empty() && !_cluster->Reachable()) {
        // The room may live on another node, which cannot be looked up or vouched for now.
        Fail(c, failOp, "cluster-unavailable", "the other servers cannot be reached now; try again shortly");
        return true;
    }
    auto to = room.empty() ? _cluster->NodeForNewRoom() : _cluster->RoomNode(room);
    if (!to || !_cluster->Reachable()) return false;
    Redirect(c, request, *to, room);
    return true;
}

void RealtimeService::Redirect(Connection& c, const char* request, const NodeAddress& to, const std::string& room) {
    ServerLog::Infof("Redirecting user {} ({}) to node {}", c.user->userId, request, to.node);
    SendTo(c, json{{"op", "redirect"}, {"request", request}, {"room", room}, {"node", to.node}, {"url", to.url}}.dump());
}

std::string RealtimeService::NewClusterRoomName() {
    return "room-" + _cluster->NodeId() + "-" + std::to_string(++_clusterRoomNames);
}

void RealtimeService::OpJoinRoom(Connection& c, const json& body) {
    RequestReader r(body);
    auto password = r.String("password");
    if (SlotPtr slot = RoomToEnter(c, r, "joinRoom", "room-not-found", "no such room"))
        _rooms.Join(std::move(slot), JoinerOf(c), password.value_or(""), WhenEntered(c));
}

struct RealtimeService::RandomJoin {
    std::vector<SlotPtr> candidates;
    std::size_t next = 0;
    json wished;
    long long maxPlayers = 0;
    bool createIfNone = false;
    std::string name;
    RoomOptions options;
};

void RealtimeService::OpJoinRandom(Connection& c, const json& body) {
    RequestReader r(body);
    auto join = std::make_shared<RandomJoin>();
    join->maxPlayers = r.Int("maxPlayers", 0, _settings.maxPlayersPerRoom).value_or(0);
    const json* wished = r.Object("props");
    join->createIfNone = r.Bool("createIfNone").value_or(false);
    std::string error;
    // The options of the room to create are checked even when a match makes them unneeded.
    if (!ReadCreate(r, join->name, join->options, error)) return Fail(c, "joinRandomFailed", "bad-request", error);
    join->wished = wished ? *wished : json::object();
    if (!ValidProps(join->wished, static_cast<std::size_t>(_settings.maxRoomProperties), error))
        return Fail(c, "joinRandomFailed", "bad-request", error);
    if (c.room) return Fail(c, "joinRandomFailed", "in-room", "already in a room");
    join->candidates = _lobbies.Candidates(c.lobby, join->wished, join->maxPlayers);
    TryRandom(c, std::move(join));
}

// The oldest candidate first; one that stopped matching meanwhile sends us on to the next.
void RealtimeService::TryRandom(Connection& c, std::shared_ptr<RandomJoin> join) {
    if (join->next < join->candidates.size()) {
        SlotPtr slot = join->candidates[join->next++];
        c.busy = true;
        EnterDone done = [this, shard = c.shard, id = c.id, join](struct Entered e) {
            Connection* again = Find(shard, id);
            if (e.result != Entered::Result::NoMatch || !again || again->closed) return Entered(shard, id, e);
            again->busy = false;
            TryRandom(*again, join);
        };
        return _rooms.JoinIfMatching(std::move(slot), JoinerOf(c), join->wished, join->maxPlayers, std::move(done));
    }
    // Nothing here matches: a room of another node may (not while the cluster is out of reach).
    std::optional<RemoteCandidate> remote;
    if (_cluster && _cluster->Reachable()) remote = _lobbies.FirstRemoteCandidate(c.lobby, join->wished, join->maxPlayers);
    if (remote) Redirect(c, "joinRandom", {remote->node, remote->url}, remote->name);
    else if (join->createIfNone) CreateAndEnter(c, join->name, std::move(join->options), "joinRandomFailed");
    else Fail(c, "joinRandomFailed", "no-match", "no matching room");
    if (!c.busy) Resume(c);
}

void RealtimeService::OpRejoinRoom(Connection& c, const json& body) {
    RequestReader r(body);
    if (SlotPtr slot = RoomToEnter(c, r, "rejoinRoom", "rejoin-failed", "no place kept in that room"))
        _rooms.Rejoin(std::move(slot), JoinerOf(c), WhenEntered(c));
}

void RealtimeService::OpLeaveRoom(Connection& c, const json& body) {
    RequestReader r(body);
    bool inactive = r.Bool("inactive").value_or(false);
    if (!r.Ok()) return SendTo(c, ErrorText("bad-request", r.Error(), "leaveRoom"));
    if (!c.room) return SendTo(c, ErrorText("not-in-room", "not in a room", "leaveRoom"));
    c.busy = true;
    _rooms.Leave(MemberOf(c), inactive, [this, shard = c.shard, id = c.id] {
        Connection* left = Find(shard, id);
        if (!left) return;
        left->room.reset();
        left->actor = 0;
        if (left->wantsStatistics) _lobbies.Watch(left->id, left->peer);
        _lobbies.Touch();
        Resume(*left);
    });
}

// The player.

// A required member that is a name (and may be empty); nothing when it is not.
std::optional<std::string> RealtimeService::ReadName(const json& body, const char* key) const {
    RequestReader r(body);
    r.Require(key);
    auto name = r.String(key);
    if (!r.Ok() || !ValidName(*name, _settings.maxNameLength, true)) return std::nullopt;
    return name;
}

void RealtimeService::OpSetNickname(Connection& c, const json& body) {
    auto nickname = ReadName(body, "nickname");
    if (!nickname) return SendTo(c, ErrorText("bad-request", "nickname must be a short name", "setNickname"));
    c.nickname = *nickname;
    _users.SetNickname(c.user, c.nickname);
    if (c.room) _rooms.Nickname(MemberOf(c), c.nickname);
}

void RealtimeService::OpSetPlayerProps(Connection& c, const json& body) {
    std::string error;
    const json* props = ReadPropsChange(body, static_cast<std::size_t>(_settings.maxPlayerProperties), error);
    if (!props) return SendTo(c, ErrorText("bad-request", error, "setPlayerProps"));
    json merged = c.props;
    for (auto it = props->begin(); it != props->end(); ++it) {
        if (it.value().is_null()) merged.erase(it.key());
        else merged[it.key()] = it.value();
    }
    if (merged.size() > static_cast<std::size_t>(_settings.maxPlayerProperties) || PropsBytes(merged) > _settings.maxPlayerPropertiesBytes)
        return SendTo(c, ErrorText("limit", "too many player properties", "setPlayerProps"));
    c.props = std::move(merged);
    _users.SetProps(c.user, c.props);
    if (c.room) _rooms.PlayerProps(MemberOf(c), *props, c.props);
}

// Lobbies.

void RealtimeService::OpJoinLobby(Connection& c, const json& body) {
    auto name = ReadName(body, "lobby");
    if (!name) return SendTo(c, ErrorText("bad-request", "lobby must be a short name", "joinLobby"));
    if (c.room) return SendTo(c, ErrorText("in-room", "leave the room first", "joinLobby"));
    c.lobby = *name;
    c.inLobby = true;
    _lobbies.Join(c.id, c.peer, c.lobby);
}

void RealtimeService::OpLeaveLobby(Connection& c, const json&) {
    if (!c.inLobby || !_lobbies.Leave(c.id)) return;
    c.inLobby = false;
    SendTo(c, json{{"op", "leftLobby"}, {"lobby", c.lobby}}.dump());
}

// In the room: checked here, applied on the room's shard.

void RealtimeService::OpSetRoomProps(Connection& c, const json& body) {
    if (!c.room) return SendTo(c, ErrorText("not-in-room", "not in a room", "setRoomProps"));
    std::string error;
    const json* props = ReadPropsChange(body, static_cast<std::size_t>(_settings.maxRoomProperties), error);
    if (!props) return SendTo(c, ErrorText("bad-request", error, "setRoomProps"));
    _rooms.SetRoomProps(MemberOf(c), *props);
}

void RealtimeService::OpSetRoomOptions(Connection& c, const json& body) {
    RequestReader r(body);
    auto isOpen = r.Bool("isOpen"), isVisible = r.Bool("isVisible");
    auto ttl = r.Int("playerTtl", -1, _settings.maxPlayerTtlMs);
    if (!r.Ok()) return SendTo(c, ErrorText("bad-request", r.Error(), "setRoomOptions"));
    if (!c.room) return SendTo(c, ErrorText("not-in-room", "not in a room", "setRoomOptions"));
    _rooms.SetRoomOptions(MemberOf(c), isOpen, isVisible, ttl);
}

void RealtimeService::OpSetMaster(Connection& c, const json& body) {
    RequestReader r(body);
    r.Require("actor");
    auto actor = r.Int("actor", 1, INT32_MAX);
    if (!r.Ok()) return SendTo(c, ErrorText("bad-request", r.Error(), "setMaster"));
    if (!c.room) return SendTo(c, ErrorText("not-in-room", "not in a room", "setMaster"));
    _rooms.SetMaster(MemberOf(c), static_cast<int>(*actor));
}

void RealtimeService::OpRemovePlayer(Connection& c, const json& body) {
    RequestReader r(body);
    r.Require("actor");
    auto actor = r.Int("actor", 1, INT32_MAX);
    if (!r.Ok()) return SendTo(c, ErrorText("bad-request", r.Error(), "removePlayer"));
    if (!c.room) return SendTo(c, ErrorText("not-in-room", "not in a room", "removePlayer"));
    _rooms.RemovePlayer(MemberOf(c), static_cast<int>(*actor));
}

void RealtimeService::OpRaiseEvent(Connection& c, const json& body) {
    auto started = Clock::now();
    RequestReader r(body);
    r.Require("code");
    auto code = r.Int("code", 0, 255);
    auto receivers = r.Int("receivers", 0, 2).value_or(0);
    const json* content = r.Object("content");
    std::vector<int> targets;
    if (const json* list = r.Array("targets"); list && (r.Has("receivers") || !ReadTargets(*list, targets)))
        r.Fail("targets must be distinct actor numbers, and not given with receivers");
    if (!r.Ok()) return SendTo(c, ErrorText("bad-request", r.Error(), "raiseEvent"));
    if (!c.room) return SendTo(c, ErrorText("not-in-room", "not in a room", "raiseEvent"));
    if (Shed(c)) return;
    // The sender is the server's own knowledge of who raised it, never a field of the request.
    // Written by hand, and here on the sender's shard: a copy of the content into a new document
    // would cost more than the relay itself.
    auto text = MakeText(R"({"op":"event","code":)" + std::to_string(*code) + R"(,"sender":)" + std::to_string(c.actor) +
                         R"(,"content":)" + (content ? content->dump() : std::string("{}")) + "}");
    _rooms.Relay(c.room, c.actor, c.id, static_cast<int>(receivers), std::move(targets), std::move(text));
    // Timed only for the operator's console; the room's shard runs this right after the relay
    // (its mailbox keeps this thread's order).
    if (!_settings.consoleToken.empty() && _latency.ShouldSample(c.shard))
        _shards.Run(c.room->shard, [this, started, shard = c.room->shard] { _latency.Record(shard, Clock::now() - started); });
}

void RealtimeService::OpDisconnect(Connection& c, const json&) { CloseConnection(c, "client"); }

}  // namespace ZQ::Server
