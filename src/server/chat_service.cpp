#include "server/chat_service.h"

#include "core/log.h"
#include "server/keep_alive.h"

namespace ZQ::Server {

using nlohmann::json;
using ZQ::Core::Log;

ChatService::ChatService(const ServerSettings& settings, TokenCheck tokenCheck, const RoomMembership* rooms)
    : _settings(settings), _tokenCheck(std::move(tokenCheck)), _rooms(rooms), _now(Clock::now()) {}

bool ChatService::Outsider(const Connection& c, const std::string& channel) const {
    return _rooms && _rooms->RoomExists(channel) && !_rooms->IsActiveMember(channel, c.userId);
}

void ChatService::MemberLeft(const std::string& room, const std::string& userId) {
    auto channel = _channels.find(room);
    if (channel == _channels.end()) return;
    std::vector<uint64_t> gone;
    for (uint64_t id : channel->second.subscribers) {
        auto it = _connections.find(id);
        if (it != _connections.end() && it->second.userId == userId) gone.push_back(id);
    }
    for (uint64_t id : gone) Unsubscribe(_connections.at(id), room, true);
}

// Whoever sat on the channel before the room existed is no member of it: they leave, and what
// they said stays out of the room's history.
void ChatService::RoomCreated(const std::string& room) {
    auto channel = _channels.find(room);
    if (channel == _channels.end()) return;
    channel->second.history.clear();
    std::vector<uint64_t> outsiders;
    for (uint64_t id : channel->second.subscribers) {
        auto it = _connections.find(id);
        if (it != _connections.end() && Outsider(it->second, room)) outsiders.push_back(id);
    }
    for (uint64_t id : outsiders) Unsubscribe(_connections.at(id), room, true);
}

void ChatService::OnOpen(const PeerPtr& peer) {
    if (static_cast<int>(_connections.size()) >= _settings.maxConnections) {
        peer->Close("server-full");
        return;
    }
    _connections.emplace(peer->Id(), Connection{peer, {}, {}, _now, _now, _now,
                                                TokenBucket(_settings.messagesPerSecond, _settings.messageBurst)});
}

void ChatService::OnClosed(const PeerPtr& peer) {
    auto it = _connections.find(peer->Id());
    if (it == _connections.end()) return;
    auto channels = it->second.channels;
    for (const auto& name : channels) Unsubscribe(it->second, name, false);
    if (!it->second.userId.empty()) Log::Infof("Chat user {} disconnected", it->second.userId);
    _connections.erase(it);
}

void ChatService::Reply(Connection& c, const std::string& text) { c.peer->Send(MakeText(text)); }

void ChatService::OnMessage(const PeerPtr& peer, std::string_view text) {
    auto it = _connections.find(peer->Id());
    if (it == _connections.end()) return;
    Connection& c = it->second;
    c.lastHeard = _now = Clock::now();
    if (!c.messages.Take(_now)) {
        if (++c.refusedInRow >= _settings.floodCloseAfter) c.peer->Close("flood");
        else if (c.refusedInRow == 1) Reply(c, ErrorText("rate-limited", "too many messages", ""));
        return;
    }
    c.refusedInRow = 0;
    std::string error;
    auto msg = ParseMessage(text, _settings.maxJsonDepth, error);
    if (!msg) return Reply(c, ErrorText("bad-request", error, ""));
    const std::string& op = msg->op;
    if (op == "connect") {
        if (!c.userId.empty()) return Reply(c, ErrorText("already-connected", "connect was already accepted", op));
        return Connect(c, msg->body);
    }
    if (op == "ping") return Reply(c, R"({"op":"pong"})");
    if (op == "pong") return;
    if (op != "subscribe" && op != "unsubscribe" && op != "publish" && op != "disconnect")
        return Reply(c, ErrorText("unknown-op", "unknown operation", op));
    if (c.userId.empty()) return Reply(c, ErrorText("not-connected", "send connect first", op));
    if (op == "subscribe") return Subscribe(c, msg->body);
    if (op == "publish") return Publish(c, msg->body);
    if (op == "disconnect") return c.peer->Close("client");
    auto channel = GetString(msg->body, "channel");
    if (!channel || !c.channels.count(*channel)) return Reply(c, ErrorText("not-subscribed", "not subscribed", op));
    Unsubscribe(c, *channel, true);
}

void ChatService::Connect(Connection& c, const json& body) {
    auto appId = GetString(body, "appId");
    auto version = GetString(body, "appVersion");
    auto userId = GetString(body, "userId");
    std::string code;
    if (!appId || !version || *appId != _settings.chatAppId || *version != _settings.chatAppVersion) code = "app-mismatch";
    else if (!userId || userId->empty() || userId->size() > _settings.maxNameLength) code = "bad-request";
    else if (_settings.chatRequiresToken && !_tokenCheck(*userId, GetString(body, "token").value_or(""))) code = "bad-token";
    if (!code.empty()) {
        Reply(c, ErrorText(code, "chat connect refused", "connect"));
        c.peer->Close(code);
        return;
    }
    c.userId = *userId;
    Log::Infof("Chat user {} connected from {}", c.userId, c.peer->RemoteAddress());
    Reply(c, json{{"op", "connected"}, {"userId", c.userId}}.dump());
}

void ChatService::Subscribe(Connection& c, const json& body) {
    auto name = GetString(body, "channel");
    long long count = GetInt(body, "history").value_or(0);
    if (!name || name->empty() || name->size() > _settings.maxNameLength)
        return Reply(c, ErrorText("bad-request", "channel must be a short string", "subscribe"));
    if (Outsider(c, *name)) {
        Reply(c, json{{"op", "subscribed"}, {"channel", *name}, {"ok", false}, {"code", "not-member"}}.dump());
        return;
    }
    bool full = !_channels.count(*name) && static_cast<int>(_channels.size()) >= _settings.maxChatChannels;
    if (full || (!c.channels.count(*name) && c.channels.size() >= MAX_CHANNELS_PER_USER)) {
        Reply(c, json{{"op", "subscribed"}, {"channel", *name}, {"ok", false}, {"code", "limit"}}.dump());
        return;
    }
    Channel& channel = _channels[*name];
    channel.subscribers.insert(c.peer->Id());
    c.channels.insert(*name);
    Reply(c, json{{"op", "subscribed"}, {"channel", *name}, {"ok", true}}.dump());
    std::size_t keep = count < 0 ? channel.history.size() : std::min<std::size_t>(count, channel.history.size());
    if (keep == 0) return;
    json senders = json::array(), messages = json::array();
    for (auto it = channel.history.end() - static_cast<long>(keep); it != channel.history.end(); ++it) {
        senders.push_back(it->first);
        messages.push_back(it->second);
    }
    Reply(c, json{{"op", "messages"}, {"channel", *name}, {"senders", senders}, {"messages", messages}}.dump());
}

void ChatService::Unsubscribe(Connection& c, const std::string& name, bool tell) {
    c.channels.erase(name);
    auto it = _channels.find(name);
    if (it != _channels.end()) {
        it->second.subscribers.erase(c.peer->Id());
        if (it->second.subscribers.empty()) _channels.erase(it);
    }
    if (tell) Reply(c, json{{"op", "unsubscribed"}, {"channel", name}}.dump());
}

void ChatService::Publish(Connection& c, const json& body) {
    auto name = GetString(body, "channel");
    auto message = GetString(body, "message");
    if (!name || !message || message->size() > _settings.maxChatMessageBytes)
        return Reply(c, ErrorText("bad-request", "channel and a bounded message string", "publish"));
    if (Outsider(c, *name)) return Reply(c, ErrorText("not-member", "only the room's players talk here", "publish"));
    if (!c.channels.count(*name)) return Reply(c, ErrorText("not-subscribed", "subscribe first", "publish"));
    Channel& channel = _channels[*name];
    channel.history.emplace_back(c.userId, *message);
    while (static_cast<int>(channel.history.size()) > _settings.chatHistoryLength) channel.history.pop_front();
    auto text = MakeText(json{{"op", "messages"}, {"channel", *name}, {"senders", json::array({c.userId})}, {"messages", json::array({*message})}}.dump());
    for (uint64_t id : channel.subscribers) {
        auto it = _connections.find(id);
        if (it != _connections.end()) it->second.peer->Send(text);
    }
}

void ChatService::Tick(Clock::time_point now) {
    _now = now;
    auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    if (ms(now - _lastKeepAlive) < 100) return;
    _lastKeepAlive = now;
    KeepConnectionsAlive(_connections, _settings, now);
}

}  // namespace ZQ::Server
