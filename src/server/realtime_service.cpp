// Connections, users, keep-alive, lobbies and statistics of the realtime service; room operations
// live in realtime_room_ops.cpp.
#include "server/realtime_service.h"

#include <random>

#include "core/log.h"
#include "server/keep_alive.h"
#include "server/room_list.h"
#include "server/text_rules.h"

namespace ZQ::Server {

using nlohmann::json;
using ZQ::Core::Log;

namespace {

// Ids and tokens come from the system's entropy source: a token is the only proof of who a
// returning player is, so it must not be guessable.
std::string RandomHex(int bytes) {
    static std::random_device device;
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < bytes; i += 4) {
        uint32_t word = device();
        for (int b = 0; b < 4 && i + b < bytes; ++b, word >>= 8) {
            out.push_back(digits[(word >> 4) & 0xF]);
            out.push_back(digits[word & 0xF]);
        }
    }
    return out;
}

}  // namespace

RealtimeService::RealtimeService(const ServerSettings& settings) : _settings(settings), _now(Clock::now()) {
    _handlers = {
        {"setNickname", &RealtimeService::OpSetNickname},   {"setPlayerProps", &RealtimeService::OpSetPlayerProps},
        {"joinLobby", &RealtimeService::OpJoinLobby},       {"leaveLobby", &RealtimeService::OpLeaveLobby},
        {"createRoom", &RealtimeService::OpCreateRoom},     {"joinRoom", &RealtimeService::OpJoinRoom},
        {"joinRandom", &RealtimeService::OpJoinRandom},     {"rejoinRoom", &RealtimeService::OpRejoinRoom},
        {"leaveRoom", &RealtimeService::OpLeaveRoom},       {"setRoomProps", &RealtimeService::OpSetRoomProps},
        {"setRoomOptions", &RealtimeService::OpSetRoomOptions}, {"setMaster", &RealtimeService::OpSetMaster},
        {"raiseEvent", &RealtimeService::OpRaiseEvent},     {"ping", &RealtimeService::OpPing},
        {"pong", &RealtimeService::OpPong},                 {"disconnect", &RealtimeService::OpDisconnect},
    };
}

void RealtimeService::OnOpen(const PeerPtr& peer) {
    if (static_cast<int>(_connections.size()) >= _settings.maxConnections) {
        peer->Close("server-full");
        return;
    }
    Connection c{peer, {}, nullptr, _now, _now, _now, RateGuard(_settings)};
    _connections.emplace(peer->Id(), std::move(c));
}

void RealtimeService::OnMessage(const PeerPtr& peer, std::string_view text) {
    auto it = _connections.find(peer->Id());
    if (it == _connections.end()) return;
    Connection& c = it->second;
    c.lastHeard = _now = Clock::now();
    std::string error;
    auto msg = ParseMessage(text, _settings.maxJsonDepth, error);
    if (!msg) {
        if (CheckRate(c, "")) SendTo(c, ErrorText("bad-request", error, ""));
        return;
    }
    if (!CheckRate(c, msg->op)) return;
    if (msg->op == "connect") {
        if (!c.userId.empty()) SendTo(c, ErrorText("already-connected", "connect was already accepted", "connect"));
        else HandleConnect(c, msg->body);
        return;
    }
    if (msg->op == "ping" || msg->op == "pong") {  // keep-alive needs no user
        if (msg->op == "ping") SendTo(c, R"({"op":"pong"})");
        return;
    }
    auto handler = _handlers.find(msg->op);
    if (handler == _handlers.end()) {
        SendTo(c, ErrorText("unknown-op", "unknown operation", Utf8Prefix(msg->op, 64)));
        return;
    }
    if (!c.user) {
        SendTo(c, ErrorText("not-connected", "send connect first", msg->op));
        return;
    }
    (this->*(handler->second))(c, *c.user, msg->body);
}

void RealtimeService::OnBinary(const PeerPtr& peer) {
    auto it = _connections.find(peer->Id());
    if (it == _connections.end()) return;
    it->second.lastHeard = _now = Clock::now();
    if (CheckRate(it->second, "")) SendTo(it->second, ErrorText("bad-request", "messages are text frames", ""));
}

bool RealtimeService::CheckRate(Connection& c, const std::string& op) {
    switch (c.rate.Admit(op == "raiseEvent", _now)) {
        case FloodWatch::Verdict::Accepted: return true;
        case FloodWatch::Verdict::FirstDropped: SendTo(c, ErrorText("rate-limited", "too many messages", op)); break;
        case FloodWatch::Verdict::Dropped: break;
        case FloodWatch::Verdict::Flood:
            Log::Warningf("Closing {} for flooding", c.peer->RemoteAddress());
            c.peer->Close("flood");
            break;
    }
    return false;
}

void RealtimeService::OnClosed(const PeerPtr& peer) {
    auto it = _connections.find(peer->Id());
    if (it == _connections.end()) return;
    std::string userId = it->second.userId;
    _connections.erase(it);
    auto user = _users.find(userId);
    if (user == _users.end() || user->second.peerId != peer->Id()) return;
    Log::Infof("Realtime user {} disconnected", userId);
    DetachUser(user->second);
    ForgetIfUnused(userId);
}

void RealtimeService::HandleConnect(Connection& c, const json& body) {
    std::string code, message;
    if (!Admit(c, body, code, message)) Refuse(c, code, message);
}

std::string RealtimeService::CheckConnect(const json& body, std::string& region, std::string& message) const {
    RequestReader r(body);
    auto appId = r.String("appId"), appVersion = r.String("appVersion");
    auto nickname = r.String("nickname");
    auto regionGiven = r.String("region");
    const json* props = r.Object("props");
    r.Bool("lobbyStats");
    r.String("userId");
    r.String("token");
    if (!r.Ok()) {
        message = r.Error();
        return "bad-request";
    }
    if (!appId || !appVersion || *appId != _settings.appId || *appVersion != _settings.appVersion) {
        message = "application id or version not served here";
        return "app-mismatch";
    }
    region = regionGiven.value_or(_settings.regions.empty() ? "" : _settings.regions.front());
    if (std::find(_settings.regions.begin(), _settings.regions.end(), region) == _settings.regions.end()) {
        message = "unknown region " + Utf8Prefix(region, 16);
        return "bad-region";
    }
    if (nickname && !ValidName(*nickname, _settings.maxNameLength, true)) message = "nickname must be a short name";
    else if (props && ValidProps(*props, static_cast<std::size_t>(_settings.maxPlayerProperties), message) &&
             PropsBytes(*props) > _settings.maxPlayerPropertiesBytes)
        message = "player properties too large";
    return message.empty() ? "" : "bad-request";
}

RealtimeService::User* RealtimeService::ResumeUser(Connection& c, const std::string& userId, const std::string& token,
                                                   std::string& code) {
    auto known = _users.find(userId);
    if (known == _users.end() || !SameSecret(token, known->second.token)) {
        code = known == _users.end() ? "unknown-user" : "bad-token";
        Log::Warningf("Refused reconnect of {} from {}: {}", Utf8Prefix(userId, 40), c.peer->RemoteAddress(), code);
        return nullptr;
    }
    User* user = &known->second;
    if (user->peer) {  // the old connection has not noticed its loss yet
        auto old = _connections.find(user->peerId);
        if (old != _connections.end()) {
            old->second.userId.clear();
            old->second.user = nullptr;
        }
        user->peer->Close("replaced");
        DetachUser(*user);
    }
    return user;
}

RealtimeService::User* RealtimeService::NewUser(const json& body) {
    std::string id;
    do id = RandomHex(8);
    while (_users.count(id));  // a clash would hand one user's record to another
    User* user = &_users.emplace(id, User{}).first->second;
    user->userId = id;
    user->token = RandomHex(24);
    if (const json* props = GetObject(body, "props")) user->props = *props;
    return user;
}

bool RealtimeService::Admit(Connection& c, const json& body, std::string& code, std::string& message) {
    std::string region;
    code = CheckConnect(body, region, message);
    if (!code.empty()) return false;
    auto userId = GetString(body, "userId");
    User* user = userId ? ResumeUser(c, *userId, GetString(body, "token").value_or(""), code) : NewUser(body);
    if (!user) {
        message = "reconnect refused";
        return false;
    }
    std::string nickname = GetString(body, "nickname").value_or("");
    if (!nickname.empty()) user->nickname = nickname;
    user->peer = c.peer;
    user->peerId = c.peer->Id();
    user->wantsStatistics = GetBool(body, "lobbyStats").value_or(false);
    c.userId = user->userId;
    c.user = user;
    Log::Infof("Realtime user {} connected from {}", user->userId, c.peer->RemoteAddress());
    Send(*user, json{{"op", "connected"}, {"userId", user->userId}, {"token", user->token},
                     {"nickname", user->nickname}, {"region", region}});
    _statisticsDirty = true;
    if (user->wantsStatistics) Send(*user, StatisticsJson());
    return true;
}

void RealtimeService::Refuse(Connection& c, const std::string& code, const std::string& message) {
    SendTo(c, ErrorText(code, message, "connect"));
    c.peer->Close(code);
}

void RealtimeService::DetachUser(User& u) {
    LeaveLobby(u, false);
    if (!u.room.empty()) LeaveCurrentRoom(u, true);
    u.peer.reset();
    u.peerId = 0;
    _statisticsDirty = true;
}

void RealtimeService::ForgetIfUnused(const std::string& userId) {
    auto it = _users.find(userId);
    if (it != _users.end() && !it->second.peer && it->second.inactiveSlots <= 0) _users.erase(it);
}

bool RealtimeService::CheckToken(const std::string& userId, const std::string& token) const {
    auto it = _users.find(userId);
    return it != _users.end() && it->second.peer && SameSecret(token, it->second.token);
}

void RealtimeService::Tick(Clock::time_point now) {
    _now = now;
    auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    if (ms(now - _lastKeepAlive) >= 100) {
        _lastKeepAlive = now;
        KeepConnectionsAlive(_connections, _settings, now);
        ExpireInactive(now);
    }
    if (ms(now - _lastLobbyFlush) >= _settings.lobbyUpdateIntervalMs) {
        _lastLobbyFlush = now;
        FlushLobbies();
        bool periodic = ms(now - _lastStatisticsPush) >= _settings.statisticsIntervalMs;
        PushStatistics(periodic);
    }
}

void RealtimeService::CloseAll(std::string_view reason) {
    for (auto& [id, c] : _connections) c.peer->Close(reason);
}

RealtimeCounters RealtimeService::Counters() const {
    return {static_cast<int>(_connections.size()), static_cast<int>(_users.size()), static_cast<int>(_rooms.size()),
            _playersInRooms, _eventsRelayed, _messagesSent};
}

void RealtimeService::OpSetNickname(Connection&, User& u, const json& body) {
    RequestReader r(body);
    r.Require("nickname");
    auto nickname = r.String("nickname");
    if (!r.Ok() || !ValidName(*nickname, _settings.maxNameLength, true)) {
        Send(u, MakeText(ErrorText("bad-request", "nickname must be a short name", "setNickname")));
        return;
    }
    u.nickname = *nickname;
    if (Room* room = CurrentRoom(u)) {
        if (RoomMember* m = room->Find(u.actor)) m->nickname = u.nickname;
        Broadcast(*room, {{"op", "playerNickname"}, {"actor", u.actor}, {"nickname", u.nickname}});
    }
}

void RealtimeService::OpPing(Connection& c, User&, const json&) { SendTo(c, R"({"op":"pong"})"); }
void RealtimeService::OpPong(Connection&, User&, const json&) {}

void RealtimeService::OpDisconnect(Connection& c, User&, const json&) { c.peer->Close("client"); }

void RealtimeService::OpJoinLobby(Connection&, User& u, const json& body) {
    RequestReader r(body);
    r.Require("lobby");
    auto name = r.String("lobby");
    if (!r.Ok() || !ValidName(*name, _settings.maxNameLength, true)) {
        Send(u, MakeText(ErrorText("bad-request", "lobby must be a short name", "joinLobby")));
        return;
    }
    if (!u.room.empty()) {
        Send(u, MakeText(ErrorText("in-room", "leave the room first", "joinLobby")));
        return;
    }
    LeaveLobby(u, false);
    u.lobby = *name;
    u.inLobby = true;
    Lobby& lobby = _lobbies[u.lobby];
    lobby.members.insert(u.userId);
    Send(u, json{{"op", "joinedLobby"}, {"lobby", u.lobby}});
    std::vector<std::string> rooms;
    for (const auto& [seq, room] : lobby.rooms)
        if (room->Options().isVisible) rooms.push_back(room->ListEntry().dump());
    for (auto& part : RoomListParts(u.lobby, rooms, _settings.roomListPartBytes)) Send(u, MakeText(std::move(part)));
    _statisticsDirty = true;
}

void RealtimeService::OpLeaveLobby(Connection&, User& u, const json&) { LeaveLobby(u, true); }

void RealtimeService::LeaveLobby(User& u, bool tell) {
    if (!u.inLobby) return;
    u.inLobby = false;
    auto it = _lobbies.find(u.lobby);
    if (it != _lobbies.end()) {
        it->second.members.erase(u.userId);
        if (it->second.members.empty() && it->second.rooms.empty()) _lobbies.erase(it);
    }
    if (tell) Send(u, json{{"op", "leftLobby"}, {"lobby", u.lobby}});
    _statisticsDirty = true;
}

void RealtimeService::MarkDirty(const Room& room) {
    auto it = _lobbies.find(room.Lobby());
    if (it != _lobbies.end() && !it->second.members.empty()) it->second.dirty.insert(room.Name());
    _statisticsDirty = true;
}

void RealtimeService::FlushLobbies() {
    for (auto& [name, lobby] : _lobbies) {
        if (lobby.dirty.empty()) continue;
        std::vector<std::string> rooms;
        for (const auto& roomName : lobby.dirty) {
            auto it = _rooms.find(roomName);
            if (it != _rooms.end() && it->second->Options().isVisible) rooms.push_back(it->second->ListEntry().dump());
            else rooms.push_back(json{{"name", roomName}, {"removed", true}}.dump());
        }
        lobby.dirty.clear();
        for (auto& part : RoomListParts(name, rooms, _settings.roomListPartBytes)) {
            auto text = MakeText(std::move(part));
            for (const auto& member : lobby.members) {
                auto u = _users.find(member);
                if (u != _users.end()) Send(u->second, text);
            }
        }
    }
}

// The busiest lobbies only: anyone may open a lobby by naming it, and the list of every one of
// them could outgrow what a client accepts in one frame.
json RealtimeService::StatisticsJson() const {
    struct Entry {
        const std::string* name;
        int players;
        std::size_t rooms;
    };
    std::vector<Entry> entries;
    for (const auto& [name, lobby] : _lobbies) {
        int players = static_cast<int>(lobby.members.size());
        for (const auto& [seq, room] : lobby.rooms) players += room->ActiveCount();
        entries.push_back({&name, players, lobby.rooms.size()});
    }
    std::size_t listed = std::min(entries.size(), static_cast<std::size_t>(_settings.maxListedLobbies));
    std::partial_sort(entries.begin(), entries.begin() + static_cast<long>(listed), entries.end(),
                      [](const Entry& a, const Entry& b) { return a.players != b.players ? a.players > b.players : *a.name < *b.name; });
    json lobbies = json::array();
    for (std::size_t i = 0; i < listed; ++i)
        lobbies.push_back({{"name", *entries[i].name}, {"players", entries[i].players}, {"rooms", entries[i].rooms}});
    int online = 0;
    for (const auto& [id, u] : _users) online += u.peer ? 1 : 0;
    return {{"op", "lobbyStats"}, {"lobbies", std::move(lobbies)}, {"playersOnMaster", online - _playersInRooms},
            {"playersInRooms", _playersInRooms}, {"rooms", _rooms.size()}};
}

void RealtimeService::PushStatistics(bool force) {
    if (!_statisticsDirty && !force) return;
    _statisticsDirty = false;
    std::string text = StatisticsJson().dump();
    if (!force && text == _lastStatistics) return;
    _lastStatistics = text;
    _lastStatisticsPush = _now;
    auto shared = MakeText(std::move(text));
    for (auto& [id, u] : _users)
        if (u.peer && u.wantsStatistics && u.room.empty()) Send(u, shared);
}

void RealtimeService::Send(User& u, const SharedText& text) {
    if (!u.peer) return;
    ++_messagesSent;
    u.peer->Send(text);
}

void RealtimeService::SendTo(Connection& c, const std::string& text) {
    ++_messagesSent;
    c.peer->Send(MakeText(text));
}

void RealtimeService::Fail(User& u, const char* failOp, const std::string& code, const std::string& message) {
    Send(u, json{{"op", failOp}, {"code", code}, {"message", message}});
}

}  // namespace ZQ::Server
