/*
 * Links this server to the other nodes through Redis, so that rooms, room names, chat and load are
 * shared. Configure, Attach and Start must run in that order. The event loops put jobs into
 * _pending under _queueMutex and wake the worker, which owns the command connection and sends them
 * in batches. The listener thread owns a second connection and applies what other nodes announce
 * on the bus. What is known of those nodes sits in _nodes and _remoteRooms under _mutex, and is
 * passed on to the lobby directory and the chat after that lock is released.
 */
#include "server/cluster/cluster_node.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "server/realtime_room.h"
#include "server/server_log.h"

namespace ZQ::Server {

using nlohmann::json;
using SteadyClock = std::chrono::steady_clock;

namespace {

const std::string BUS = "quillo:bus";
// A set of node ids. Its members do not expire by themselves, so Sync checks each id against its
// node key and removes those whose key has run out.
const std::string NODES = "quillo:nodes";
// A hash from room name to the id of the node holding it.
const std::string NAMES = "quillo:names";
// With a node id appended, the key of that node's JSON info. It is written with an expiry, and its
// existence is what makes a node count as alive, both in Sync and in the claim script.
const std::string NODE_KEY_PREFIX = "quillo:node:";
// A name is taken when it is held by another node that is still registered; a dead node's names
// go to whoever asks.
const std::string CLAIM_SCRIPT = R"(
local owner = redis.call('HGET', KEYS[1], ARGV[1])
if owner and owner ~= ARGV[2] and redis.call('EXISTS', ARGV[3] .. owner) == 1 then return 0 end
redis.call('HSET', KEYS[1], ARGV[1], ARGV[2])
return 1)";
// Compares the owner and deletes in one atomic step, so a release that arrives late cannot free a
// name another node has claimed since.
const std::string RELEASE_SCRIPT = R"(
if redis.call('HGET', KEYS[1], ARGV[1]) == ARGV[2] then return redis.call('HDEL', KEYS[1], ARGV[1]) end
return 0)";
// A node that starts again under the id of one that died gives back the names the dead one held,
// except those of rooms it already has: nobody else could claim them while the id is registered.
const std::string FORGET_SCRIPT = R"(
local keep = {}
for i = 2, #ARGV do keep[ARGV[i]] = true end
local all = redis.call('HGETALL', KEYS[1])
local freed = 0
for i = 1, #all, 2 do
  if all[i + 1] == ARGV[1] and not keep[all[i]] then
    redis.call('HDEL', KEYS[1], all[i])
    freed = freed + 1
  end
end
return freed)";
std::string NodeKey(const std::string& id) { return NODE_KEY_PREFIX + id; }
// A hash from room name to JSON record. Heartbeat renews its expiry, so the records of a node that
// died disappear too.
std::string RoomsKey(const std::string& id) { return "quillo:rooms:" + id; }
std::string ChatKey(const std::string& channel) { return "quillo:chat:" + channel; }

// A channel's shared history outlives its subscribers by this long.
constexpr int CHAT_HISTORY_TTL_MS = 60 * 60 * 1000;
// Between two attempts to reach Redis again.
constexpr int RECONNECT_MS = 250;
// How long the subscriber waits for a message before it looks whether it should stop.
constexpr int LISTEN_WAIT_MS = 100;
// Remote rooms sort after this node's own in every list (and quick play tries them last).
constexpr uint64_t REMOTE_SEQUENCE_BASE = uint64_t{1} << 62;
// Room records written per command when the node writes all of them again.
constexpr std::size_t RECORDS_PER_COMMAND = 256;

// The id becomes part of Redis keys and of line ids, where a colon separates it from the counter,
// so a colon is not allowed in it. The cast is needed because isalnum is undefined for negative
// char values.
bool ValidNodeId(const std::string& id) {
    return !id.empty() && id.size() <= 32 &&
           std::all_of(id.begin(), id.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; });
}

bool ValidPublicUrl(const std::string& url) {
    const std::string scheme = "ws://";
    if (url.rfind(scheme, 0) != 0) return false;
    auto colon = url.rfind(':');
    return colon > scheme.size() && colon + 1 < url.size();
}

// False both when the pipeline got no replies and when a single command in it was refused. The
// first refusal is logged and ends the check.
bool Ok(const std::optional<std::vector<RedisValue>>& replies) {
    if (!replies) return false;
    for (const auto& r : *replies)
        if (r.kind == RedisValue::Kind::Error) {
            ServerLog::Warningf("Cluster: Redis refused a command: {}", r.text);
            return false;
        }
    return true;
}

// The type and the sender are set last, so a body cannot override them. OnBus relies on both being
// strings.
std::string BusText(const char* type, const std::string& node, json body = json::object()) {
    body["t"] = type;
    body["node"] = node;
    return body.dump();
}

}  // namespace

ClusterNode::ClusterNode(const ServerSettings& settings)
    : _settings(settings) {}

ClusterNode::~ClusterNode() { Stop(); }

// Must succeed before Start, since both threads use the connections made here without checking for
// null.
bool ClusterNode::Configure(std::string& error) {
    if (!ParseRedisUrl(_settings.redis, _host, _port)) error = "--redis must be redis://HOST:PORT";
    else if (!ValidNodeId(_settings.nodeId)) error = "--node-id must be 1 to 32 letters, digits, '-' or '_'";
    else if (!ValidPublicUrl(_settings.publicUrl)) error = "--public-url must be ws://HOST:PORT";
    else if (_settings.clusterSecretFile.empty()) error = "a cluster needs --cluster-secret-file";
    else if (_settings.clusterHeartbeatMs <= 0 || _settings.clusterNodeTtlMs <= _settings.clusterHeartbeatMs)
        error = "--cluster-node-ttl-ms must be longer than --cluster-heartbeat-ms";
    // The outcome is read from the text itself, so the caller has to pass in an empty `error`.
    if (!error.empty()) return false;
    std::ifstream in(_settings.clusterSecretFile);
    std::stringstream text;
    text << in.rdbuf();
    std::string secret = text.str();
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
    // A file that could not be opened gets the same message as a short secret. Trailing line ends
    // are already stripped, so 15 characters and a newline are refused.
    if (!in || secret.size() < 16) {
        error = "the cluster secret file must hold at least 16 characters";
        return false;
    }
    _seal = std::make_unique<TokenSeal>(std::move(secret));
    // Two connections, because one that has subscribed is given over to pushed messages, and
    // because each thread can then block on its own.
    _commands = std::make_unique<RedisConnection>(_host, _port, _settings.redisTimeoutMs);
    _subscriber = std::make_unique<RedisConnection>(_host, _port, _settings.redisTimeoutMs);
    return true;
}

// Call it before Start: the threads read these pointers without a lock. The lobby directory and
// the chat must outlive both threads.
void ClusterNode::Attach(LobbyDirectory& lobbies, ChatService& chat, std::function<NodeLoad()> load) {
    _lobbies = &lobbies;
    _chat = &chat;
    _load = std::move(load);
}

void ClusterNode::Start() {
    ServerLog::Infof("Cluster: node {} at {} joining through Redis {}:{}", _settings.nodeId, _settings.publicUrl, _host, _port);
    _worker = std::thread([this] { Work(); });
    _listener = std::thread([this] { Listen(); });
}

// Does nothing if the threads never started or were already joined, so the destructor may call it
// again.
void ClusterNode::Stop() {
    if (!_worker.joinable()) return;
    {
        // Setting the flag under the queue's lock keeps the worker from missing it between testing
        // its wait condition and falling asleep.
        std::lock_guard lock(_queueMutex);
        _stopping = true;
    }
    // All, not one: the listener waits on the same condition while it is between two connection
    // attempts.
    _wake.notify_all();
    _worker.join();
    _listener.join();
}

void ClusterNode::Wake() { _wake.notify_all(); }

// Both links count: with commands alone nothing from other nodes would be heard, with the
// subscription alone nothing could be sent.
bool ClusterNode::Reachable() const { return _commandsUp.load() && _subscribed.load(); }

// Each thread passes its own link's new state and the current value of the other's. Logging
// happens on a change of the combined state, so when the subscription fails first and the commands
// after it, there is one warning.
void ClusterNode::SetReachable(bool commands, bool subscribed) {
    bool before = Reachable();
    _commandsUp = commands;
    _subscribed = subscribed;
    bool after = Reachable();
    if (before && !after) ServerLog::Warningf("Cluster: Redis unreachable; rooms here go on, nothing crosses nodes until it is back");
    if (!before && after) ServerLog::Infof("Cluster: node {} connected to Redis", _settings.nodeId);
}

// The directory.

std::optional<NodeAddress> ClusterNode::RoomNode(const std::string& room) const {
    std::lock_guard lock(_mutex);
    auto it = _remoteRooms.find(room);
    if (it == _remoteRooms.end()) return std::nullopt;
    // A copy, valid after the lock is released, though the room itself may be gone by then.
    return NodeAddress{it->second.node, it->second.url};
}

std::vector<ClusterNodeView> ClusterNode::OtherNodes() const {
    std::lock_guard lock(_mutex);
    std::vector<ClusterNodeView> out;
    for (const auto& [id, n] : _nodes)
        if (id != _settings.nodeId) out.push_back({id, n.url, n.online, n.rooms, n.full, false});
    return out;
}

// The node with the fewest rooms that is not full; among 5, 2 and 2 rooms the first 2 met wins, as
// the comparison is strict. This node is not a candidate, because Sync leaves its own id out of
// _nodes. The counts are as old as the last Sync.
std::optional<NodeAddress> ClusterNode::NodeForNewRoom() const {
    std::lock_guard lock(_mutex);
    const std::pair<const std::string, NodeInfo>* best = nullptr;
    for (const auto& n : _nodes)
        if (!n.second.full && (!best || n.second.rooms < best->second.rooms)) best = &n;
    if (!best) return std::nullopt;
    return NodeAddress{best->first, best->second.url};
}

// `done` runs at once on the caller's thread when Redis is away, otherwise later on the worker's,
// so callers must cope with both.
void ClusterNode::ClaimName(const std::string& room, std::function<void(bool)> done) {
    if (!Reachable()) return done(true);
    {
        std::lock_guard lock(_queueMutex);
        _pending.claims.emplace_back(room, std::move(done));
    }
    Wake();
}

// Queued even while Redis is away: the worker puts back releases it could not send.
void ClusterNode::ReleaseName(const std::string& room) {
    {
        std::lock_guard lock(_queueMutex);
        _pending.releases.push_back(room);
    }
    Wake();
}

bool ClusterNode::RemoteRoomExists(const std::string& room) const {
    std::lock_guard lock(_mutex);
    return _remoteRooms.count(room) > 0;
}

// False both for a room no other node has and for a user who is not in its latest record.
bool ClusterNode::RemoteActiveMember(const std::string& room, const std::string& userId) const {
    std::lock_guard lock(_mutex);
    auto it = _remoteRooms.find(room);
    return it != _remoteRooms.end() && it->second.activeUsers.count(userId) > 0;
}

// What the event loops hand over (under the lobby's or the chat's lock: note it and wake up).

void ClusterNode::LocalRoomChanged(const RoomSummary& s) {
    // Says only whether there is a password; the password itself is not put in the record.
    json record = {{"name", s.name},         {"lobby", s.lobby},         {"url", _settings.publicUrl},
                   {"maxPlayers", s.maxPlayers}, {"slots", s.slots},     {"active", s.active},
                   {"isOpen", s.isOpen},     {"isVisible", s.isVisible}, {"props", s.props},
                   {"hasPassword", !s.password.empty()}, {"listEntry", s.listEntry}, {"activeUsers", s.activeUsers}};
    std::string text = record.dump();
    {
        std::lock_guard lock(_queueMutex);
        // Kept twice: _localRooms is the full set that Republish writes and ApplyRoom checks for
        // taken names, while _pending.rooms holds what is still to be sent. The latter is keyed by
        // name, so three changes before the worker wakes become one write of the last.
        _localRooms[s.name] = text;
        _pending.rooms[s.name] = std::move(text);
    }
    Wake();
}

void ClusterNode::LocalRoomRemoved(const std::string&, const std::string& name) {
    {
        std::lock_guard lock(_queueMutex);
        _localRooms.erase(name);
        // An empty record means delete. It replaces any update still waiting, so a removed room is
        // not written again afterwards.
        _pending.rooms[name] = std::nullopt;
        _pending.releases.push_back(name);
    }
    Wake();
}

// The node id keeps the counters of different nodes apart: "a:7" and "b:7" are two lines.
std::string ClusterNode::NextLineId() { return _settings.nodeId + ":" + std::to_string(++_lineSequence); }

void ClusterNode::Published(const std::string& channel, const ChatLine& line) {
    {
        std::lock_guard lock(_queueMutex);
        // Chat jobs share one ordered queue, so a line published after a clear is also stored
        // after it.
        _pending.chat.push_back({ChatJob::Kind::Publish, channel, line, nullptr});
    }
    Wake();
}

// `done` runs on the worker's thread, with the stored lines or, if Redis cannot be reached, with
// an empty list.
void ClusterNode::FetchHistory(const std::string& channel, std::function<void(std::vector<ChatLine>)> done) {
    {
        std::lock_guard lock(_queueMutex);
        _pending.chat.push_back({ChatJob::Kind::Fetch, channel, {}, std::move(done)});
    }
    Wake();
}

void ClusterNode::ClearHistory(const std::string& channel) {
    {
        std::lock_guard lock(_queueMutex);
        _pending.chat.push_back({ChatJob::Kind::Clear, channel, {}, nullptr});
    }
    Wake();
}

// The worker.

void ClusterNode::Work() {
    // Each round waits, takes the queued batch, reconnects if that is due, sends, and then beats
    // and syncs when needed. No lock is held during a Redis call, so the event loops do not wait
    // for the network when they queue a job.
    auto beat = std::chrono::milliseconds(_settings.clusterHeartbeatMs);
    auto nextBeat = SteadyClock::now();
    auto nextAttempt = SteadyClock::now();
    bool warned = false;
    while (true) {
        Batch batch;
        bool republish = false, reloadAll = false;
        {
            std::unique_lock lock(_queueMutex);
            // Whichever comes first: with the beat due in 2000 ms and the next attempt in 250 ms,
            // a disconnected worker sleeps 250 ms. Both start at the present, so the first round
            // runs immediately.
            auto until = std::min(nextBeat, _commands->Connected() ? nextBeat : nextAttempt);
            // Without a connection the work waits for the next attempt to make one.
            _wake.wait_until(lock, until, [&] {
                return _stopping.load() ||
                       (_commands->Connected() && (!_pending.rooms.empty() || !_pending.chat.empty() || !_pending.reloads.empty() ||
                                                   !_pending.claims.empty() || !_pending.releases.empty() || _reloadAll));
            });
            if (_stopping) break;
            std::swap(batch, _pending);
        }
        auto now = SteadyClock::now();
        if (!_commands->Connected() && now >= nextAttempt) {
            nextAttempt = now + std::chrono::milliseconds(RECONNECT_MS);
            if (_commands->Connect()) {
                std::lock_guard lock(_queueMutex);
                // Redis may have lost or expired this node's records during the gap, and changes
                // elsewhere went unheard, so both directions start over.
                _republish = _reloadAll = true;
                warned = false;
            } else if (!warned) {
                warned = true;
                ServerLog::Warningf("Cluster: cannot reach Redis at {}:{} ({}); trying again", _host, _port, _commands->LastError());
            }
        }
        {
            std::lock_guard lock(_queueMutex);
            // The flags are cleared only when there is a connection to serve them, so a request
            // made during an outage is kept.
            republish = _republish && _commands->Connected();
            reloadAll = _reloadAll && _commands->Connected();
            if (republish) _republish = false;
            if (reloadAll) _reloadAll = false;
        }
        bool ok = _commands->Connected();
        // Writing every room again covers whatever this batch held of them.
        if (ok && republish) {
            ok = Republish();
            batch.rooms.clear();
        }
        if (ok) SendNames(batch);
        if (ok) Send(batch);
        // SendNames and Send return nothing; a link that failed under them shows up here.
        ok = ok && _commands->Connected();
        if (!ok) FailChat(batch);
        // Without Redis a name is this node's to check alone; names to give back wait for it.
        for (auto& [name, done] : batch.claims) done(true);
        // Still filled only if SendNames was skipped or got no answer. Sending a release twice
        // does no harm, since the script checks the owner.
        if (!batch.releases.empty()) {
            std::lock_guard lock(_queueMutex);
            _pending.releases.insert(_pending.releases.end(), batch.releases.begin(), batch.releases.end());
        }
        if (ok && (now >= nextBeat || reloadAll || !batch.reloads.empty())) {
            if (now >= nextBeat) {
                // Counted from this round and not from the missed due time, so a long delay is not
                // followed by a burst of beats.
                nextBeat = now + beat;
                ok = Heartbeat();
            }
            std::set<std::string> reloads = std::move(batch.reloads);
            if (ok && reloadAll) reloads.insert("*");
            ok = ok && Sync(std::move(reloads));
        }
        // A refused command or an unexpected reply on a live link is handled like a lost one:
        // reconnecting brings a full republish and reload.
        if (!ok && _commands->Connected()) _commands->Drop();
        if (!_commands->Connected()) {
            std::lock_guard lock(_queueMutex);
            _republish = _reloadAll = true;
            // Without this a beat missed during an outage would stay in the past, and the wait
            // above would return at once, round after round.
            if (now >= nextBeat) nextBeat = now + beat;
        }
        SetReachable(_commands->Connected(), _subscribed.load());
    }
    Goodbye();
}

void ClusterNode::Send(Batch& batch) {
    std::vector<std::vector<std::string>> commands;
    const std::string rooms = RoomsKey(_settings.nodeId);
    for (auto& [name, record] : batch.rooms) {
        if (record) {
            // Stored for nodes that read the whole hash later, and published for those listening
            // now.
            commands.push_back({"HSET", rooms, name, *record});
            commands.push_back({"PUBLISH", BUS, BusText("room", _settings.nodeId, {{"room", json::parse(*record)}})});
        } else {
            commands.push_back({"HDEL", rooms, name});
            commands.push_back({"PUBLISH", BUS, BusText("gone", _settings.nodeId, {{"room", name}})});
        }
    }
    // Dropped whether or not the pipeline gets through: _localRooms still has the records, and the
    // republish after a reconnect writes them all.
    batch.rooms.clear();
    std::vector<std::size_t> fetchAt;  // the reply index of each history fetch
    for (auto& job : batch.chat) {
        const std::string key = ChatKey(job.channel);
        if (job.kind == ChatJob::Kind::Clear) {
            commands.push_back({"DEL", key});
        } else if (job.kind == ChatJob::Kind::Fetch) {
            // Replies come back in command order, so the size before the push is this fetch's
            // index: after one room change, which takes two commands, it is 2.
            fetchAt.push_back(commands.size());
            // Negative indexes count from the end: with a history length of 50 this reads -50 to
            // -1, the newest 50 lines, oldest first.
            commands.push_back({"LRANGE", key, std::to_string(-_settings.chatHistoryLength), "-1"});
        } else {
            json entry = {{"s", job.line.sender}, {"m", job.line.message}, {"id", job.line.id}};
            commands.push_back({"RPUSH", key, entry.dump()});
            commands.push_back({"LTRIM", key, std::to_string(-_settings.chatHistoryLength), "-1"});
            // Each line starts the hour anew.
            commands.push_back({"PEXPIRE", key, std::to_string(CHAT_HISTORY_TTL_MS)});
            commands.push_back({"PUBLISH", BUS, BusText("chat", _settings.nodeId, {{"channel", job.channel}, {"line", entry}})});
        }
    }
    if (commands.empty()) return;
    auto replies = _commands->Pipeline(commands);
    if (!replies) return FailChat(batch);
    std::size_t f = 0;
    for (auto& job : batch.chat) {
        if (job.kind != ChatJob::Kind::Fetch) continue;
        std::vector<ChatLine> lines;
        for (const auto& item : (*replies)[fetchAt[f++]].items) {
            // With exceptions off, damaged text gives a value that is not an object, and the entry
            // is skipped.
            json e = json::parse(item.text, nullptr, false);
            if (e.is_object() && e.value("s", json()).is_string() && e.value("m", json()).is_string())
                lines.push_back({e["s"].get<std::string>(), e["m"].get<std::string>(), e.value("id", std::string())});
        }
        // Called with no lock of this class held. The chat calls in here under its own lock, so
        // calling it back while holding _queueMutex could deadlock.
        job.done(std::move(lines));
    }
    batch.chat.clear();
}

void ClusterNode::SendNames(Batch& batch) {
    std::vector<std::vector<std::string>> commands;
    // Releases go before claims, so a name given back and claimed again in one batch ends up held.
    // The "1" tells EVAL that one key follows; the rest are arguments.
    for (const auto& name : batch.releases) commands.push_back({"EVAL", RELEASE_SCRIPT, "1", NAMES, name, _settings.nodeId});
    for (const auto& [name, done] : batch.claims)
        commands.push_back({"EVAL", CLAIM_SCRIPT, "1", NAMES, name, _settings.nodeId, NODE_KEY_PREFIX});
    if (commands.empty()) return;
    auto replies = _commands->Pipeline(commands);
    if (!replies) return;  // the claims are answered as without Redis, the names given back later
    batch.releases.clear();
    // The claims' replies come last: with 2 releases and 3 claims they are at 2, 3 and 4.
    std::size_t first = commands.size() - batch.claims.size();
    for (std::size_t i = 0; i < batch.claims.size(); ++i) {
        const RedisValue& r = (*replies)[first + i];
        if (r.kind == RedisValue::Kind::Error) ServerLog::Warningf("Cluster: Redis refused a room name claim: {}", r.text);
        // Only a plain 0 from the script refuses the name. An error reply grants it, just as when
        // Redis is away.
        batch.claims[i].second(r.kind != RedisValue::Kind::Integer || r.integer == 1);
    }
    batch.claims.clear();
}

// Without Redis a channel opens with what this node has; lines said here stay here.
void ClusterNode::FailChat(Batch& batch) {
    // A fetch has a channel waiting for its answer; lines and clears are not tried again.
    for (auto& job : batch.chat)
        if (job.kind == ChatJob::Kind::Fetch) job.done({});
    batch.chat.clear();
}

bool ClusterNode::Republish() {
    std::map<std::string, std::string> rooms;
    {
        std::lock_guard lock(_queueMutex);
        rooms = _localRooms;
    }
    const std::string key = RoomsKey(_settings.nodeId);
    // Clears the old hash first, or rooms that ended while Redis was away would stay listed.
    std::vector<std::vector<std::string>> commands = {{"DEL", key}};
    // Done until one republish has succeeded and not again: a later run could free a name claimed
    // for a room that is not in _localRooms yet.
    if (!_namesForgotten) {
        std::vector<std::string> forget = {"EVAL", FORGET_SCRIPT, "1", NAMES, _settings.nodeId};
        for (const auto& [name, record] : rooms) forget.push_back(name);
        commands.push_back(std::move(forget));
    }
    std::vector<std::string> hset = {"HSET", key};
    for (auto& [name, record] : rooms) {
        // A name another node took while Redis was away stays that node's claim.
        commands.push_back({"HSETNX", NAMES, name, _settings.nodeId});
        hset.push_back(name);
        hset.push_back(record);
        // The command starts with 2 words and each room adds 2, so it is full at 514 words, or 256
        // rooms; 300 rooms make one command of 256 and one of 44.
        if (hset.size() >= 2 + 2 * RECORDS_PER_COMMAND) {
            commands.push_back(std::move(hset));
            hset = {"HSET", key};
        }
    }
    // HSET with no fields is an error, which would happen with no rooms or an exact multiple of
    // 256.
    if (hset.size() > 2) commands.push_back(std::move(hset));
    commands.push_back({"PEXPIRE", key, std::to_string(_settings.clusterNodeTtlMs)});
    // Last in the pipeline, so a node that reacts to it finds the hash complete.
    commands.push_back({"PUBLISH", BUS, BusText("reload", _settings.nodeId)});
    if (!Ok(_commands->Pipeline(commands))) return false;
    _namesForgotten = true;
    // Registers the node right away: without its key, the names just written would count as a dead
    // node's and could be taken.
    return Heartbeat();
}

// Rewrites the node key with a fresh expiry. Configure demands a lifetime longer than the beat;
// with beats every 1000 ms and 3500 ms to live, two missed beats in a row still leave the node
// registered.
bool ClusterNode::Heartbeat() {
    NodeLoad load = _load ? _load() : NodeLoad{};
    json lobbies = json::object();
    if (_lobbies) {
        auto members = _lobbies->LobbyMembers();
        // Copied out of the map to sort by member count; with a limit of 2, lobbies of 5, 9 and 1
        // members leave 9 and 5.
        std::vector<std::pair<std::string, int>> busiest(members.begin(), members.end());
        std::sort(busiest.begin(), busiest.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        if (busiest.size() > static_cast<std::size_t>(std::max(0, _settings.maxListedLobbies)))
            busiest.resize(static_cast<std::size_t>(_settings.maxListedLobbies));
        for (auto& [name, n] : busiest) lobbies[name] = n;
    }
    json info = {{"url", _settings.publicUrl}, {"online", load.online}, {"rooms", load.rooms}, {"full", load.full}, {"lobbies", lobbies}};
    const std::string ttl = std::to_string(_settings.clusterNodeTtlMs);
    // The id is added on every beat, which puts it back if another node removed it while this one
    // was too slow.
    return Ok(_commands->Pipeline({{"SET", NodeKey(_settings.nodeId), info.dump(), "PX", ttl},
                                  {"SADD", NODES, _settings.nodeId},
                                  {"PEXPIRE", RoomsKey(_settings.nodeId), ttl}}));
}

// Reads who is alive; a node seen for the first time (or named in `reloads`, "*" for every one)
// has its rooms read whole, a node whose registration expired has its rooms dropped.
bool ClusterNode::Sync(std::set<std::string> reloads) {
    auto members = _commands->Command({"SMEMBERS", NODES});
    if (!members || members->kind != RedisValue::Kind::Array) return false;
    std::vector<std::string> ids;
    for (const auto& m : members->items)
        if (m.text != _settings.nodeId) ids.push_back(m.text);
    std::map<std::string, NodeInfo> live;
    std::vector<std::string> expired;
    // MGET without keys is an error, so a node that is alone skips it.
    if (!ids.empty()) {
        std::vector<std::string> mget = {"MGET"};
        for (const auto& id : ids) mget.push_back(NodeKey(id));
        auto infos = _commands->Command(mget);
        // MGET gives one item per key in the order asked, which lets ids[i] be paired with
        // items[i] below.
        if (!infos || infos->kind != RedisValue::Kind::Array || infos->items.size() != ids.size()) return false;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            json j = json::parse(infos->items[i].text, nullptr, false);
            // An expired key comes back as a null item, not text.
            if (infos->items[i].kind != RedisValue::Kind::Text || !j.is_object()) {
                expired.push_back(ids[i]);
                continue;
            }
            NodeInfo n;
            n.url = j.value("url", std::string());
            n.online = j.value("online", 0);
            n.rooms = j.value("rooms", 0);
            n.full = j.value("full", false);
            if (j.contains("lobbies") && j["lobbies"].is_object())
                for (auto it = j["lobbies"].begin(); it != j["lobbies"].end(); ++it)
                    if (it.value().is_number_integer()) n.lobbies[it.key()] = it.value().get<int>();
            live.emplace(ids[i], std::move(n));
        }
    }
    for (const auto& id : expired) _commands->Command({"SREM", NODES, id});
    // Names are collected under the lock and acted on after it. DropNode and ReloadNode take
    // _mutex themselves and call the chat, which may ask RemoteRoomExists while holding its own
    // lock.
    std::vector<std::string> gone, fresh;
    {
        std::lock_guard lock(_mutex);
        for (const auto& [id, n] : _nodes)
            if (!live.count(id)) gone.push_back(id);
        // A node that died without a word is forgotten like one that said goodbye: no new room
        // goes to it, and neither its players nor its load are counted any more.
        for (const auto& id : gone) _nodes.erase(id);
        for (auto& [id, n] : live) {
            // Must be tested before the assignment below, which makes the node known.
            if (!_nodes.count(id) || reloads.count("*") || reloads.count(id)) fresh.push_back(id);
            _nodes[id] = n;
        }
    }
    for (const auto& id : gone) DropNode(id);
    // The node is already in _nodes, so it would not look new next time. Returning false makes the
    // worker drop the link and reload every node, which reads its rooms after all.
    for (const auto& id : fresh)
        if (!ReloadNode(id)) return false;
    PublishPresence();
    return true;
}

bool ClusterNode::ReloadNode(const std::string& node) {
    auto all = _commands->Command({"HGETALL", RoomsKey(node)});
    if (!all || all->kind != RedisValue::Kind::Array) return false;
    std::set<std::string> seen;
    // HGETALL alternates names and records, hence the steps of two.
    for (std::size_t i = 0; i + 1 < all->items.size(); i += 2) {
        json record = json::parse(all->items[i + 1].text, nullptr, false);
        if (!record.is_object()) continue;
        seen.insert(all->items[i].text);
        ApplyRoom(node, record);
    }
    // Rooms known here but missing from the hash ended without this node hearing of it. They are
    // listed first because RemoveRoom takes the lock and erases from the same map.
    std::vector<std::string> stale;
    {
        std::lock_guard lock(_mutex);
        for (const auto& [name, room] : _remoteRooms)
            if (room.node == node && !seen.count(name)) stale.push_back(name);
    }
    for (const auto& name : stale) RemoveRoom(node, name);
    return true;
}

// Adds up the other nodes: 10 and 5 players online, with 4 and 3 in the same lobby, are reported
// as 15 online and 7 in that lobby.
void ClusterNode::PublishPresence() {
    if (!_lobbies) return;
    int online = 0;
    std::map<std::string, int> lobbies;
    {
        std::lock_guard lock(_mutex);
        for (const auto& [id, n] : _nodes) {
            online += n.online;
            for (const auto& [name, members] : n.lobbies) lobbies[name] += members;
        }
    }
    _lobbies->SetRemotePresence(online, std::move(lobbies));
}

// Leaves at once instead of waiting for the expiry. With the node key gone, its names can be
// claimed by others. If Redis cannot be reached, the expiries and the others' Sync do the same
// later.
void ClusterNode::Goodbye() {
    if (!_commands->Connected()) _commands->Connect();
    _commands->Pipeline({{"DEL", NodeKey(_settings.nodeId)},
                        {"SREM", NODES, _settings.nodeId},
                        {"DEL", RoomsKey(_settings.nodeId)},
                        {"PUBLISH", BUS, BusText("bye", _settings.nodeId)}});
    _commands->Drop();
    ServerLog::Infof("Cluster: node {} left", _settings.nodeId);
}

// The subscriber.

void ClusterNode::Listen() {
    while (!_stopping) {
        if (!_subscriber->Connected()) {
            bool subscribed = false;
            if (_subscriber->Connect()) {
                auto reply = _subscriber->Command({"SUBSCRIBE", BUS});
                subscribed = reply && reply->kind == RedisValue::Kind::Array;
                if (!subscribed) _subscriber->Drop();
            }
            if (!subscribed) {
                SetReachable(_commandsUp.load(), false);
                std::unique_lock lock(_queueMutex);
                // The condition is shared with the worker, so the predicate keeps its wake-ups
                // from cutting this pause short.
                _wake.wait_for(lock, std::chrono::milliseconds(RECONNECT_MS), [&] { return _stopping.load(); });
                continue;
            }
            // Whatever was said while nobody listened is read again whole.
            {
                // Set after subscribing, not before: a change made in between is then heard on the
                // bus, read from the hash, or both.
                std::lock_guard lock(_queueMutex);
                _reloadAll = true;
            }
            SetReachable(_commandsUp.load(), true);
            Wake();
        }
        bool failed = false;
        auto push = _subscriber->NextPush(LISTEN_WAIT_MS, failed);
        if (failed) {
            SetReachable(_commandsUp.load(), false);
            continue;
        }
        // A published message arrives as three items: the word "message", the channel and the
        // payload.
        if (push && push->kind == RedisValue::Kind::Array && push->items.size() == 3 && push->items[0].text == "message")
            OnBus(push->items[2].text);
    }
    _subscriber->Drop();
}

void ClusterNode::OnBus(const std::string& payload) {
    json m = json::parse(payload, nullptr, false);
    if (!m.is_object() || !m.value("t", json()).is_string() || !m.value("node", json()).is_string()) return;
    const std::string type = m["t"], node = m["node"];
    // This node hears its own messages too; without this its chat lines would be delivered here
    // twice.
    if (node == _settings.nodeId) return;
    {
        // Only nodes seen alive count: a newcomer's rooms are read whole when it is first seen.
        std::lock_guard lock(_mutex);
        // Chat passes even from a node not seen yet, since reading that node's rooms later would
        // not bring the line.
        if (!_nodes.count(node) && type != "chat") return;
    }
    if (type == "room" && m.contains("room") && m["room"].is_object()) {
        ApplyRoom(node, m["room"]);
    } else if (type == "gone" && m.value("room", json()).is_string()) {
        RemoveRoom(node, m["room"]);
    } else if (type == "reload") {
        {
            // Left to the worker, as the command connection is its own.
            std::lock_guard lock(_queueMutex);
            _pending.reloads.insert(node);
        }
        Wake();
    } else if (type == "bye") {
        {
            // Erased before its rooms are dropped, so NodeForNewRoom stops choosing it right away.
            std::lock_guard lock(_mutex);
            _nodes.erase(node);
        }
        DropNode(node);
        PublishPresence();
    } else if (type == "chat" && _chat && m.value("channel", json()).is_string() && m.contains("line") && m["line"].is_object()) {
        const json& l = m["line"];
        if (l.value("s", json()).is_string() && l.value("m", json()).is_string())
            _chat->Deliver(m["channel"], {l["s"].get<std::string>(), l["m"].get<std::string>(), l.value("id", std::string())});
    }
}

// Runs on the listener's thread for bus messages and on the worker's for reloads. The two locks
// are taken one after the other, never together.
void ClusterNode::ApplyRoom(const std::string& node, const json& r) {
    if (!_lobbies || !r.value("name", json()).is_string() || !r.value("lobby", json()).is_string()) return;
    const std::string name = r["name"];
    {
        std::lock_guard lock(_queueMutex);
        if (_localRooms.count(name)) return;  // the name is taken here; this node's room keeps it
    }
    RoomSummary s;
    s.name = name;
    s.lobby = r["lobby"];
    s.node = node;
    s.url = r.value("url", std::string());
    s.maxPlayers = r.value("maxPlayers", 0);
    s.slots = r.value("slots", 0);
    s.active = r.value("active", 0);
    s.isOpen = r.value("isOpen", true);
    s.isVisible = r.value("isVisible", true);
    s.props = r.contains("props") && r["props"].is_object() ? r["props"] : json::object();
    // The password itself never leaves its node: quick play asking for a public room must see
    // that this one is private, which any text does.
    s.password = r.value("hasPassword", false) ? PASSWORD_MARKER : "";
    s.listEntry = r.value("listEntry", std::string("{}"));
    std::set<std::string> active;
    if (r.contains("activeUsers") && r["activeUsers"].is_array())
        for (const auto& u : r["activeUsers"])
            if (u.is_string()) active.insert(u.get<std::string>());
    s.activeUsers.assign(active.begin(), active.end());
    bool created = false;
    std::vector<std::string> left;
    {
        std::lock_guard lock(_mutex);
        auto [it, added] = _remoteRooms.try_emplace(name);
        RemoteRoom& room = it->second;
        if (!added && room.node != node) return;  // two nodes claim the name: the first one seen keeps it
        if (added) {
            // Node, lobby and sequence are fixed when the room is first seen. RemoveRoom later
            // uses the lobby and sequence to find the directory's entry, so an update naming
            // another lobby does not move the room.
            room.node = node;
            room.lobby = s.lobby;
            room.sequence = REMOTE_SEQUENCE_BASE + ++_remoteSequence;
        }
        created = added;
        room.url = s.url;
        // Active before and not now: from a, b, c to a, d, the ones who left are b and c.
        for (const auto& u : room.activeUsers)
            if (!active.count(u)) left.push_back(u);
        room.activeUsers = std::move(active);
        s.sequence = room.sequence;
        s.lobby = room.lobby;
    }
    _lobbies->UpdateRoom(std::move(s));
    if (!_chat) return;
    // A room just created had no earlier members, so `left` is empty then and only one of these
    // two steps has anything to do.
    if (created) _chat->RoomCreatedElsewhere(name);
    for (const auto& u : left) _chat->MemberLeft(name, u);
}

void ClusterNode::RemoveRoom(const std::string& node, const std::string& name) {
    RemoteRoom room;
    {
        std::lock_guard lock(_mutex);
        auto it = _remoteRooms.find(name);
        // The node must match, so a late notice from one node cannot remove a room of the same
        // name held by another.
        if (it == _remoteRooms.end() || it->second.node != node) return;
        // Moved out before erasing, because its lobby, sequence and users are still needed once
        // the lock is released.
        room = std::move(it->second);
        _remoteRooms.erase(it);
    }
    if (_lobbies) _lobbies->RemoveRoom(room.lobby, room.sequence, name);
    if (_chat)
        for (const auto& u : room.activeUsers) _chat->MemberLeft(name, u);
}

void ClusterNode::DropNode(const std::string& node) {
    // Collected first, since RemoveRoom locks and changes the map being walked.
    std::vector<std::string> names;
    {
        std::lock_guard lock(_mutex);
        for (const auto& [name, room] : _remoteRooms)
            if (room.node == node) names.push_back(name);
    }
    if (!names.empty()) ServerLog::Infof("Cluster: node {} is gone with its {} rooms", node, names.size());
    for (const auto& name : names) RemoveRoom(node, name);
}

}  // namespace ZQ::Server
