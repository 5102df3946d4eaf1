// The realtime front's connection life: opening, reading and holding messages, the rate guard,
// connect and sign-in (taking over an older connection of the same user), the keep-alive and the
// end of a connection. The operations themselves are in realtime_requests.cpp.
#include "server/realtime_service.h"

#include <time.h>

#include <algorithm>
#include <unordered_map>

#include "server/accounts/accounts_service.h"
#include "server/server_log.h"
#include "server/text_rules.h"

namespace ZQ::Server {

using nlohmann::json;

// Member order matters: _rooms is built with references to _users and _lobbies, which the class
// declares before it, so they exist first and are destroyed after it.
RealtimeService::RealtimeService(const ServerSettings& settings, Shards& shards)
    : _settings(settings), _shards(shards), _lobbies(settings), _rooms(settings, shards, _users, _lobbies), _latency(shards.Count()) {
    // Here() indexes this vector by shard number without a bounds check, so it needs exactly one
    // entry per shard. The state sits behind a pointer because its atomics cannot be moved when
    // the vector grows.
    for (int i = 0; i < shards.Count(); ++i) _perShard.push_back(std::make_unique<ShardState>());
    _rooms.SetHostAttacher([this](const SlotPtr& slot) { AttachHost(slot); });
    // The listener carries the shard and id of the connection instead of a pointer to it, and
    // posts to that shard. The connection may be gone when the task runs, so RemovedFromRoom looks
    // it up again.
    _rooms.SetRemovedListener([this](int shard, uint64_t id, const SlotPtr& slot) {
        _shards.Post(shard, [this, shard, id, slot] { RemovedFromRoom(shard, id, slot); });
    });
}

// The room's master took this connection out of its room: it is back where a leave leaves it.
void RealtimeService::RemovedFromRoom(int shard, uint64_t id, const SlotPtr& slot) {
    Connection* c = Find(shard, id);
    // By the time this runs the connection may have closed, or left and entered another room.
    // Comparing slots keeps a late removal from clearing the newer room.
    if (!c || c->room != slot) return;
    c->room.reset();
    c->actor = 0;
    if (c->wantsStatistics) _lobbies.Watch(c->id, c->peer);
    _lobbies.Touch();
}

// The host signs in by the server's own hand: it is made here, never by a request, so no client
// can claim to be one. Its connection is told it is connected and in the room, as a client is.
void RealtimeService::AttachHost(const SlotPtr& slot) {
    Room& room = *slot->room;
    if (!_hostFactory || !_hostFactory->WantsHost(room.Options())) return;
    std::shared_ptr<RoomHost> host = _hostFactory->MakeHost(slot->name, slot->shard);
    if (!host) return;
    PeerPtr peer = host->Connection();
    auto c = std::make_unique<Connection>(peer, _settings);
    // Unlike OnOpen, this path neither raises _connections nor adds the record to the keep-alive.
    // The flag makes CloseConnection and OnClosed skip the matching undo steps, so it must be set
    // before the record is reachable.
    c->host = true;
    c->user = std::make_shared<UserRecord>();
    c->user->userId = HOST_USER_ID;
    c->user->nickname = c->nickname = HOST_NICKNAME;
    RoomMember& m = room.AddHost(c->user->userId, c->nickname);
    m.peer = peer;
    m.connection = c->id;
    m.user = c->user;
    room.host = host;
    // This only raises the value: a room that already asked for a longer time keeps its own.
    room.Options().emptyRoomTtlMs = std::max(room.Options().emptyRoomTtlMs, HOSTED_ROOM_EMPTY_GRACE_MS);
    c->room = slot;
    c->actor = m.actor;
    SendTo(*c, json{{"op", "connected"}, {"userId", c->user->userId}, {"token", ""}, {"nickname", c->nickname}, {"region", ""}}.dump());
    SendTo(*c, json{{"op", "joinedRoom"}, {"created", false}, {"rejoined", false}, {"actor", m.actor}, {"room", room.StateJson()}}.dump());
    ServerLog::Infof("Room {} is held by the server", slot->name);
    Here(slot->shard).connections.emplace(c->id, std::move(c));
}

RealtimeService::Connection* RealtimeService::Find(const PeerPtr& peer) { return Find(peer->Shard(), peer->Id()); }

// Returns null once the record is erased. The map has no lock, so call this on the shard's own
// thread. Code that crosses shards should carry the shard and id and search again, since a
// Connection pointer may not outlive the trip.
RealtimeService::Connection* RealtimeService::Find(int shard, uint64_t id) {
    auto& map = Here(shard).connections;
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second.get();
}

void RealtimeService::OnOpen(const PeerPtr& peer) {
    // A peer turned away here is neither counted nor recorded. When its close arrives, OnClosed
    // tallies the reason, finds no record and stops before lowering the count.
    if (_connections.load() >= _settings.maxConnections) {
        peer->Close("server-full");
        return;
    }
    ++_connections;
    auto c = std::make_unique<Connection>(peer, _settings);
    ShardState& here = Here(c->shard);
    // The keep-alive refers to the record itself. That stays valid through the next line, because
    // moving the unique_ptr into the map does not move the Connection it owns.
    here.liveness.Add(*c, Clock::now());
    here.connections.emplace(c->id, std::move(c));
}

// Closed by the server: out of the keep-alive at once; the rest follows in OnClosed.
void RealtimeService::CloseConnection(Connection& c, std::string_view reason) {
    // A second close does nothing, so the first reason stands. The record remains in the map until
    // OnClosed, and the closed flag makes messages arriving in between be ignored.
    if (c.closed) return;
    c.closed = true;
    if (!c.host) Here(c.shard).liveness.Remove(c);
    c.peer->Close(reason);
}

void RealtimeService::OnMessage(const PeerPtr& peer, std::string_view text) {
    Connection* c = Find(peer);
    if (!c || c->closed) return;
    auto now = Clock::now();
    // Recorded before parsing, so even a malformed message counts as a sign of life.
    if (!c->host) Here(c->shard).liveness.Heard(*c, now);
    std::string error;
    // Parsing comes before the rate check because the guard treats raiseEvent apart from other
    // operations and needs the name. Text that fails to parse is charged under an empty name, and
    // gets its error reply only if the guard admits it.
    auto msg = ParseMessage(text, _settings.maxJsonDepth, _settings.maxObjectMembers, error);
    if (!msg) {
        if (c->host || CheckRate(*c, "", now)) SendTo(*c, ErrorText("bad-request", error, ""));
        return;
    }
    // The allowance is charged on arrival, so a message held below is not charged again when
    // Resume dispatches it.
    if (!c->host && !CheckRate(*c, msg->op, now)) return;
    if (c->busy) {
        // With 512 messages already held, the next one closes the connection instead of being
        // dropped, since a silent gap would break the promised order.
        if (c->held.size() >= MAX_HELD_MESSAGES) return CloseConnection(*c, "flood");
        c->held.push_back(std::move(*msg));
        return;
    }
    Dispatch(*c, *msg);
}

void RealtimeService::OnBinary(const PeerPtr& peer) {
    Connection* c = Find(peer);
    if (!c || c->closed) return;
    auto now = Clock::now();
    Here(c->shard).liveness.Heard(*c, now);
    if (CheckRate(*c, "", now)) SendTo(*c, ErrorText("bad-request", "messages are text frames", ""));
}

// Not life (the keep-alive waits for messages), but a share of the allowance.
bool RealtimeService::OnControl(const PeerPtr& peer) {
    Connection* c = Find(peer);
    return c && !c->closed && CheckRate(*c, "", Clock::now());
}

// True only for an admitted message. The first drop is answered and tallied, further drops are
// only tallied, and a flood closes the connection. After false the connection may therefore be
// closed, and callers must stop working on the message.
bool RealtimeService::CheckRate(Connection& c, const std::string& op, Clock::time_point now) {
    switch (c.rate.Admit(op == "raiseEvent", now)) {
        case FloodWatch::Verdict::Accepted: return true;
        case FloodWatch::Verdict::FirstDropped:
            _closes.RateLimited();
            SendTo(c, ErrorText("rate-limited", "too many messages", Utf8Prefix(op, 64)));
            break;
        case FloodWatch::Verdict::Dropped: _closes.RateLimited(); break;
        case FloodWatch::Verdict::Flood:
            ServerLog::Warningf("Closing {} for flooding", c.peer->RemoteAddress());
            CloseConnection(c, "flood");
            break;
    }
    return false;
}

void RealtimeService::Dispatch(Connection& c, ParsedMessage& msg) {
    // Built once, on the first call from whichever shard comes first, and only read afterwards, so
    // the shards can share it without a lock.
    static const std::unordered_map<std::string, Handler> HANDLERS = {
        {"setNickname", &RealtimeService::OpSetNickname},   {"setPlayerProps", &RealtimeService::OpSetPlayerProps},
        {"joinLobby", &RealtimeService::OpJoinLobby},       {"leaveLobby", &RealtimeService::OpLeaveLobby},
        {"createRoom", &RealtimeService::OpCreateRoom},     {"joinRoom", &RealtimeService::OpJoinRoom},
        {"joinRandom", &RealtimeService::OpJoinRandom},     {"rejoinRoom", &RealtimeService::OpRejoinRoom},
        {"leaveRoom", &RealtimeService::OpLeaveRoom},       {"setRoomProps", &RealtimeService::OpSetRoomProps},
        {"setRoomOptions", &RealtimeService::OpSetRoomOptions}, {"setMaster", &RealtimeService::OpSetMaster},
        {"removePlayer", &RealtimeService::OpRemovePlayer},
        {"raiseEvent", &RealtimeService::OpRaiseEvent},     {"disconnect", &RealtimeService::OpDisconnect},
    };
    const std::string& op = msg.op;
    if (op == "connect") {
        if (c.user) SendTo(c, ErrorText("already-connected", "connect was already accepted", "connect"));
        else HandleConnect(c, msg.body);
        return;
    }
    if (op == "ping" || op == "pong") {  // keep-alive needs no user
        // A pong needs no action here: OnMessage has already noted that the peer was heard.
        if (op == "ping") SendTo(c, R"({"op":"pong"})");
        return;
    }
    // Asked before the table, so an operation the accounts service owns goes there even if
    // HANDLERS has the same name. With no accounts service set, such a name falls through to the
    // table and normally ends as unknown-op.
    if (_accounts && Accounts::AccountsService::Owns(op)) {
        if (!c.user) return SendTo(c, ErrorText("not-connected", "send connect first", op));
        return _accounts->Handle(c.peer, c.user, op, msg.body);
    }
    auto handler = HANDLERS.find(op);
    if (handler == HANDLERS.end()) return SendTo(c, ErrorText("unknown-op", "unknown operation", Utf8Prefix(op, 64)));
    if (!c.user) return SendTo(c, ErrorText("not-connected", "send connect first", op));
    (this->*(handler->second))(c, msg.body);
}

// A dispatched message can make the connection busy again, which stops the loop. With A, B and C
// held, if A starts a room change, B and C stay queued until the Resume that ends it.
void RealtimeService::Resume(Connection& c) {
    c.busy = false;
    while (!c.busy && !c.closed && !c.held.empty()) {
        // The message leaves the queue before it is dispatched, so a Resume reached from inside
        // Dispatch starts with the next one and does not run this one twice.
        ParsedMessage msg = std::move(c.held.front());
        c.held.pop_front();
        Dispatch(c, msg);
    }
}

void RealtimeService::OnClosed(const PeerPtr& peer) {
    ShardState& here = Here(peer->Shard());
    auto it = here.connections.find(peer->Id());
    if (it != here.connections.end() && it->second->host) {
        here.connections.erase(it);  // its room, and the room's end, are what end it
        return;
    }
    _closes.Closed(peer->CloseReason());
    if (it == here.connections.end()) return;
    // Taking the record out of the map first means lookups by id no longer find it, while this
    // function still owns it for the clean-up below.
    std::unique_ptr<Connection> c = std::move(it->second);
    here.connections.erase(it);
    --_connections;
    // CloseConnection has already removed a connection the server closed, so this may be a second
    // removal.
    here.liveness.Remove(*c);
    _lobbies.Unwatch(c->id);
    if (_accounts) _accounts->Closed(c->peer);
    if (!c->user) return;  // never connected, or taken over by a newer connection
    ServerLog::Infof("Realtime user {} disconnected", c->user->userId);
    _lobbies.Leave(c->id);
    _users.Disconnected(c->user, c->peer);
    // A room takes over the user's keeping: it holds it as inactive or forgets it.
    if (c->room) _rooms.Leave(MemberOf(*c), true, nullptr);
    else _users.ForgetIfUnused(c->user);
    _lobbies.Touch();
}

// Connect and sign-in.

std::string RealtimeService::CheckConnect(const json& body, std::string& region, std::string& message) const {
    // Each known field is read here, including those whose result is discarded, so that a wrong
    // type is refused now. HandleConnect can then read the same fields again and treat an empty
    // result as simply not given.
    RequestReader r(body);
    auto appId = r.String("appId"), appVersion = r.String("appVersion");
    auto nickname = r.String("nickname");
    auto regionGiven = r.String("region");
    const json* props = r.Object("props");
    r.Bool("lobbyStats");
    r.String("userId");
    r.String("token");
    auto lobby = r.String("lobby");
    if (!r.Ok()) {
        message = r.Error();
        return "bad-request";
    }
    if (!appId || !appVersion || *appId != _settings.appId || *appVersion != _settings.appVersion) {
        message = "application id or version not served here";
        return "app-mismatch";
    }
    // A client that names no region gets the first configured one. With no regions configured, the
    // empty name is not found either and the connect is refused, so the settings need at least
    // one.
    region = regionGiven.value_or(_settings.regions.empty() ? "" : _settings.regions.front());
    if (std::find(_settings.regions.begin(), _settings.regions.end(), region) == _settings.regions.end()) {
        message = "unknown region " + Utf8Prefix(region, 16);
        return "bad-region";
    }
    if (nickname && !ValidName(*nickname, _settings.maxNameLength, true)) message = "nickname must be a short name";
    else if (lobby && !ValidName(*lobby, _settings.maxNameLength, true)) message = "lobby must be a short name";
    else if (props && ValidProps(*props, static_cast<std::size_t>(_settings.maxPlayerProperties), message) &&
             PropsBytes(*props) > _settings.maxPlayerPropertiesBytes)
        message = "player properties too large";
    // The chain above reports failures through message alone, including those ValidProps writes,
    // so the caller must pass it in empty.
    return message.empty() ? "" : "bad-request";
}

void RealtimeService::HandleConnect(Connection& c, const json& body) {
    std::string region, message;
    std::string code = CheckConnect(body, region, message);
    if (!code.empty()) return Refuse(c, code, message);
    std::string nickname = GetString(body, "nickname").value_or("");
    c.wantsStatistics = GetBool(body, "lobbyStats").value_or(false);
    // A client that moves to another node of a cluster brings the lobby its new rooms belong to.
    c.lobby = GetString(body, "lobby").value_or("");
    auto userId = GetString(body, "userId");
    // No user id means a new user with the nickname and props sent. With an id, Resume is tried
    // first, and Adopt only when the code is unknown-user. Props sent for a resumed user are not
    // used: FinishConnect takes the directory's.
    if (!userId) {
        const json* props = GetObject(body, "props");
        c.user = _users.NewUser(c.peer, nickname, props ? *props : json::object());
        return FinishConnect(c, region);
    }
    PeerPtr replaced;
    std::string token = GetString(body, "token").value_or("");
    c.user = _users.Resume(*userId, token, c.peer, nickname, replaced, code);
    if (!c.user && code == "unknown-user") {
        const json* props = GetObject(body, "props");
        c.user = _users.Adopt(*userId, token, c.peer, nickname, props ? *props : json::object(), code);
    }
    if (!c.user) {
        ServerLog::Warningf("Refused reconnect of {} from {}: {}", Utf8Prefix(*userId, 40), c.peer->RemoteAddress(), code);
        return Refuse(c, code, "reconnect refused");
    }
    if (!replaced) return FinishConnect(c, region);
    TakeOver(c, std::move(replaced), region);
}

// The same user connected again while its older connection is still open: that one is closed as
// replaced and leaves as a drop would, and only then does this one go on, so that a rejoin it
// sends next finds the place kept.
void RealtimeService::TakeOver(Connection& c, PeerPtr replaced, std::string region) {
    // Messages sent meanwhile are held until FinishConnect calls Resume. With the new connection
    // on shard 2 and the old on shard 0, Detach runs on 0 and its completion posts back to 2,
    // where the new connection is looked up again because it may have closed.
    c.busy = true;
    int shard = c.shard;
    uint64_t id = c.id;
    int oldShard = replaced->Shard();
    _shards.Run(oldShard, [this, oldShard, replaced, shard, id, region] {
        Detach(oldShard, replaced, [this, shard, id, region] {
            _shards.Post(shard, [this, shard, id, region] {
                if (Connection* again = Find(shard, id); again && !again->closed) FinishConnect(*again, region);
            });
        });
    });
}

// On the old connection's shard: forgets its user (it is the new connection's now), leaves its
// lobby and room, then says goodbye.
void RealtimeService::Detach(int shard, const PeerPtr& old, std::function<void()> done) {
    Connection* c = Find(shard, old->Id());
    // The old connection may already be gone or have lost its user. Each path out of this function
    // must lead to done, or the new connection would stay busy and hold its messages.
    if (!c || !c->user) {
        old->Close("replaced");
        return done();
    }
    // Without a user, the later OnClosed stops early. Otherwise it would mark the user as
    // disconnected although the newer connection now holds it.
    c->user.reset();
    _lobbies.Leave(c->id);
    _lobbies.Unwatch(c->id);
    SlotPtr room = std::move(c->room);
    // The member's details are copied out before the close, so the leave does not depend on the
    // record still existing.
    MemberRef member{room, c->actor, c->id, c->peer, c->shard};
    CloseConnection(*c, "replaced");
    if (!room) return done();
    _rooms.Leave(std::move(member), true, std::move(done));
}

void RealtimeService::FinishConnect(Connection& c, const std::string& region) {
    Here(c.shard).liveness.Connected(c);
    // Read back from the directory, since a resumed user may have a name and props other than
    // those in this request.
    c.nickname = _users.Nickname(c.user);
    c.props = _users.Props(c.user);
    ServerLog::Infof("Realtime user {} connected from {}", c.user->userId, c.peer->RemoteAddress());
    SendTo(c, json{{"op", "connected"}, {"userId", c.user->userId}, {"token", c.user->token}, {"nickname", c.nickname},
                   {"region", region}}
                  .dump());
    _lobbies.Touch();
    if (c.wantsStatistics) {
        _lobbies.Watch(c.id, c.peer);
        _lobbies.SendStatistics(c.peer, _users.Online());
    }
    // Last, so that replies to messages held during a takeover follow the connected message. On
    // the direct path nothing is held and this only clears busy.
    Resume(c);
}

void RealtimeService::Refuse(Connection& c, const std::string& code, const std::string& message) {
    // Sent before the close, so the client gets the explanation ahead of the end. The code serves
    // as the close reason too.
    SendTo(c, ErrorText(code, message, "connect"));
    CloseConnection(c, code);
}

namespace {
std::chrono::nanoseconds ThreadCpu() {
    timespec ts{};
    // This clock measures the calling thread only, so Tick has to run on the shard's own thread
    // unless it is given a value.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}
}  // namespace

void RealtimeService::Tick(int shard, Clock::time_point now, std::optional<std::chrono::nanoseconds> threadCpu) {
    ShardState& here = Here(shard);
    auto cpu = threadCpu.value_or(ThreadCpu());
    // The first tick has nothing to compare with and only stores its times. Requiring a later time
    // also keeps the division by wall from dividing by zero.
    if (here.lastTick != Clock::time_point{} && now > here.lastTick) {
        double wall = std::chrono::duration<double, std::milli>(now - here.lastTick).count();
        double late = wall - _settings.tickIntervalMs;
        // With a 100 ms interval, a tick arriving after 250 ms is 150 ms late; if the thread used
        // 200 ms of CPU in that time, busy is 0.8.
        double busy = std::chrono::duration<double, std::milli>(cpu - here.lastCpu).count() / wall;
        int before = here.shedder.Permille();
        here.shedder.Observe(late, busy, _settings.shedLateMs);
        if (before == 0 && here.shedder.Permille() > 0)
            ServerLog::Warningf("Thread {} is {:.0f} ms behind: refusing a share of raised events until it catches up", shard, late);
        if (before > 0 && here.shedder.Permille() == 0) ServerLog::Infof("Thread {} caught up: relaying every event again", shard);
    }
    here.lastTick = now;
    here.lastCpu = cpu;
    static const SharedText ping = MakeText(R"({"op":"ping"})");
    here.liveness.Sweep(
        _settings, now, [this](KeptAlive& c, std::string_view reason) { CloseConnection(static_cast<Connection&>(c), reason); },
        [&](KeptAlive& c) {
            // Counted by hand because the ping bypasses SendTo, which would build a new text for
            // each peer.
            here.messagesSent.fetch_add(1, std::memory_order_relaxed);
            static_cast<Connection&>(c).peer->Send(ping);
        });
    _rooms.Tick(shard, now);
    // The user directory is shared by all shards, so one shard's tick is enough to expire its
    // users.
    if (shard == 0) _users.ForgetExpired(now);
}

void RealtimeService::FlushLobbies(bool periodic) { _lobbies.Flush(_users.Online(), periodic); }

void RealtimeService::CloseAll(std::string_view reason) {
    // The view may not outlive this call, while the tasks can run later on other shards, so each
    // captures its own copy.
    std::string why(reason);
    for (int s = 0; s < _shards.Count(); ++s)
        _shards.Run(s, [this, s, why] {
            // The pointers are gathered first so that a close which leads to an erase cannot
            // disturb the walk over the map.
            std::vector<Connection*> all;
            for (auto& [id, c] : Here(s).connections) all.push_back(c.get());
            for (auto* c : all) CloseConnection(*c, why);
        });
}

// The figures are read one after another while the shards keep working, so they are not a snapshot
// of a single moment.
RealtimeCounters RealtimeService::Counters() const {
    uint64_t sent = _rooms.MessagesSent(), shed = 0;
    for (const auto& s : _perShard) {
        sent += s->messagesSent.load(std::memory_order_relaxed);
        shed += s->eventsShed.load(std::memory_order_relaxed);
    }
    return {_connections.load(), _users.Users(), _rooms.Rooms(), _lobbies.PlayersInRooms(), _rooms.EventsRelayed(), sent, shed};
}

// The sender hears of it at most once a second; the event is not relayed.
bool RealtimeService::Shed(Connection& c) {
    if (c.host) return false;  // a table the server holds must never lose its dealing
    ShardState& here = Here(c.shard);
    // The event costs both the sender's thread and the room's, so the worse share applies: 0 here
    // and 250 there gives 250 per thousand. The connection must be in a room, as the slot is read
    // without a check.
    int share = std::max(here.shedder.Permille(), Here(c.room->shard).shedder.Permille());
    if (!LoadShedder::Refuse(share, here.random)) return false;
    here.eventsShed.fetch_add(1, std::memory_order_relaxed);
    auto now = Clock::now();
    // Refusals at 0.0, 0.4 and 1.1 seconds give notices at 0.0 and 1.1, while eventsShed counts
    // all three.
    if (now - c.lastShedNotice >= std::chrono::seconds(1)) {
        c.lastShedNotice = now;
        SendTo(c, ErrorText("server-busy", "the server is overloaded: the event was not relayed", "raiseEvent"));
    }
    return true;
}

void RealtimeService::SendTo(Connection& c, const std::string& text) {
    Here(c.shard).messagesSent.fetch_add(1, std::memory_order_relaxed);
    c.peer->Send(MakeText(text));
}

// Unlike Refuse, this leaves the connection open: the caller's failOp names the reply, and the
// client can try again.
void RealtimeService::Fail(Connection& c, const char* failOp, const std::string& code, const std::string& message) {
    SendTo(c, json{{"op", failOp}, {"code", code}, {"message", message}}.dump());
}

}  // namespace ZQ::Server
