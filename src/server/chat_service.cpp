/*
 * Runs the chat: clients connect as a user, subscribe to named channels, publish lines and report
 * one another. OnMessage admits a message against the connection's rate, parses it and hands it by
 * its op to a handler; a published line passes through Clean and Say into the channel's history
 * and out to its subscribers. Connections hold channel names and channels hold connection ids, so
 * both sides must change together, as in AddSubscriber and Unsubscribe. Entry points that touch
 * this state lock _mutex, and their helpers count on it being held. Tick does the work that
 * depends on time.
 */
#include "server/chat_service.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "server/server_log.h"
#include "server/keep_alive.h"
#include "server/text_rules.h"

namespace ZQ::Server {

using nlohmann::json;

ChatService::ChatService(const ServerSettings& settings, TokenCheck tokenCheck, const RoomMembership* rooms)
    : _settings(settings),
      _tokenCheck(std::move(tokenCheck)),
      _rooms(rooms),
      _now(Clock::now()),
      _filter(settings.chatFilterFiles),
      _reportsFile(settings.DataFile(settings.reportsFile), settings.maxReportsFileBytes) {}

namespace {
constexpr const char* REPORT_REASONS[] = {"abuse", "cheating", "spam", "name", "other"};
// How often the filter's lists are looked at for changes, and the idle line rates dropped.
constexpr auto FILTER_CHECK = std::chrono::seconds(5);
constexpr auto RATES_PRUNE = std::chrono::seconds(10);
}  // namespace

// The reason must match a listed one exactly, capitals included.
bool ChatService::KnownReportReason(const std::string& reason) {
    for (const char* r : REPORT_REASONS)
        if (reason == r) return true;
    return false;
}

// A channel is closed to outsiders when a room of the same name exists. Without such a room, or
// with no RoomMembership given, the channel is open to whoever names it.
bool ChatService::Outsider(const Connection& c, const std::string& channel) const {
    return _rooms && _rooms->RoomExists(channel) && !_rooms->IsActiveMember(channel, c.userId);
}

void ChatService::MemberLeft(const std::string& room, const std::string& userId) {
    std::lock_guard lock(_mutex);
    auto channel = _channels.find(room);
    if (channel == _channels.end()) return;
    // The ids are gathered first because Unsubscribe erases from the set being walked, and erases
    // the channel itself once its last subscriber goes. A user with several connections leaves
    // with all of them.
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
    std::lock_guard lock(_mutex);
    if (_relay) _relay->ClearHistory(room);
    DropOutsiders(room);
}

// Unlike RoomCreated, this leaves the relay's history untouched and clears just this node's copy.
void ChatService::RoomCreatedElsewhere(const std::string& room) {
    std::lock_guard lock(_mutex);
    DropOutsiders(room);
}

void ChatService::DropOutsiders(const std::string& room) {
    auto channel = _channels.find(room);
    if (channel == _channels.end()) return;
    // The history goes even when the subscribers turn out to be members and stay: its lines were
    // said before the room existed.
    channel->second.history.clear();
    std::vector<uint64_t> outsiders;
    for (uint64_t id : channel->second.subscribers) {
        auto it = _connections.find(id);
        if (it != _connections.end() && Outsider(it->second, room)) outsiders.push_back(id);
    }
    // The channel reference may be dead after one of these calls, since the last Unsubscribe
    // erases the channel.
    for (uint64_t id : outsiders) Unsubscribe(_connections.at(id), room, true);
}

void ChatService::OnOpen(const PeerPtr& peer) {
    std::lock_guard lock(_mutex);
    // Connections that were told to close still count here until OnClosed erases them. A peer
    // refused now has no entry, so its own OnClosed finds nothing to undo.
    if (static_cast<int>(_connections.size()) >= _settings.maxConnections) {
        peer->Close("server-full");
        return;
    }
    auto [it, added] = _connections.try_emplace(peer->Id(), peer, _settings);
    if (added) _liveness.Add(it->second, Clock::now());
}

void ChatService::OnClosed(const PeerPtr& peer) {
    // Counted before the lookup, so peers refused for a full server are in the figures too.
    _closes.Closed(peer->CloseReason());
    std::lock_guard lock(_mutex);
    auto it = _connections.find(peer->Id());
    if (it == _connections.end()) return;
    // A copy, because Unsubscribe erases from the connection's own set while the loop runs.
    auto channels = it->second.channels;
    for (const auto& name : channels) Unsubscribe(it->second, name, false);
    if (!it->second.userId.empty()) ServerLog::Infof("Chat user {} disconnected", it->second.userId);
    // Sweep hands these same objects back to Tick, so one must leave _liveness before the erase
    // frees it. After CloseConnection this is a second Remove for the same connection.
    _liveness.Remove(it->second);
    _connections.erase(it);
}

// Marks the connection and tells the peer, but leaves its entry and subscriptions for OnClosed to
// clear, so CloseAll can walk the map and callers may still hold c. The flag lets the first reason
// stand when a second close follows.
void ChatService::CloseConnection(Connection& c, std::string_view reason) {
    if (c.closed) return;
    c.closed = true;
    _liveness.Remove(c);
    c.peer->Close(reason);
}

void ChatService::CloseAll(std::string_view reason) {
    std::lock_guard lock(_mutex);
    for (auto& [id, c] : _connections) CloseConnection(c, reason);
}

int ChatService::Connections() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_connections.size());
}

int ChatService::Channels() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_channels.size());
}

void ChatService::Reply(Connection& c, const std::string& text) { c.peer->Send(MakeText(text)); }

// Any message counts as life; one over the rate is dropped (and a flood closed).
bool ChatService::Admit(Connection& c) {
    // The time is kept in _now because LineAllowed, reached later in the same message, measures
    // the user's line rate by it.
    _now = Clock::now();
    _liveness.Heard(c, _now);
    switch (c.rate.Admit(false, _now)) {
        case FloodWatch::Verdict::Accepted: return true;
        // The first message dropped is answered and those after it are not, so a flood does not
        // draw a reply for each message.
        case FloodWatch::Verdict::FirstDropped:
            _closes.RateLimited();
            Reply(c, ErrorText("rate-limited", "too many messages", ""));
            break;
        case FloodWatch::Verdict::Dropped: _closes.RateLimited(); break;
        case FloodWatch::Verdict::Flood:
            ServerLog::Warningf("Closing chat {} for flooding", c.peer->RemoteAddress());
            CloseConnection(c, "flood");
            break;
    }
    return false;
}

void ChatService::OnBinary(const PeerPtr& peer) {
    std::lock_guard lock(_mutex);
    auto it = _connections.find(peer->Id());
    // A binary frame spends from the same rate as text and is refused with an error; the
    // connection stays open unless it floods.
    if (it != _connections.end() && Admit(it->second)) Reply(it->second, ErrorText("bad-request", "messages are text frames", ""));
}

// True when the frame is within the rate. A connection that is unknown, closing or over its rate
// gives false.
bool ChatService::OnControl(const PeerPtr& peer) {
    std::lock_guard lock(_mutex);
    auto it = _connections.find(peer->Id());
    return it != _connections.end() && !it->second.closed && Admit(it->second);
}

void ChatService::OnMessage(const PeerPtr& peer, std::string_view text) {
    std::lock_guard lock(_mutex);
    auto it = _connections.find(peer->Id());
    if (it == _connections.end() || it->second.closed) return;
    Connection& c = it->second;
    // The rate comes before the parsing, so a dropped message costs no JSON work.
    if (!Admit(c)) return;
    std::string error;
    auto msg = ParseMessage(text, _settings.maxJsonDepth, _settings.maxObjectMembers, error);
    if (!msg) return Reply(c, ErrorText("bad-request", error, ""));
    const std::string& op = msg->op;
    if (op == "connect") {
        // A connection keeps the user id it was first accepted with; to change it, the client has
        // to open another.
        if (!c.userId.empty()) return Reply(c, ErrorText("already-connected", "connect was already accepted", op));
        return Connect(c, msg->body);
    }
    if (op == "ping") return Reply(c, R"({"op":"pong"})");
    if (op == "pong") return;
    // Tested before the connect check, so a misspelt op is reported as unknown even to a client
    // that has not connected yet.
    if (op != "subscribe" && op != "unsubscribe" && op != "publish" && op != "disconnect" && op != "report")
        return Reply(c, ErrorText("unknown-op", "unknown operation", Utf8Prefix(op, 64)));
    if (c.userId.empty()) return Reply(c, ErrorText("not-connected", "send connect first", op));
    if (op == "subscribe") return Subscribe(c, msg->body);
    if (op == "publish") return Publish(c, msg->body);
    if (op == "report") return Report(c, msg->body);
    if (op == "disconnect") return CloseConnection(c, "client");
    // Of the ops let through above, unsubscribe is the one left here.
    RequestReader r(msg->body);
    r.Require("channel");
    auto channel = r.String("channel");
    if (!r.Ok()) return Reply(c, ErrorText("bad-request", r.Error(), op));
    if (!c.channels.count(*channel)) return Reply(c, ErrorText("not-subscribed", "not subscribed", op));
    Unsubscribe(c, *channel, true);
}

void ChatService::Connect(Connection& c, const json& body) {
    RequestReader r(body);
    auto appId = r.String("appId"), version = r.String("appVersion");
    auto userId = r.String("userId"), token = r.String("token");
    r.String("region");
    // The first test that fails sets the code, and an empty code means accepted. The token check
    // comes last, so it sees user ids that have passed ValidName, and a missing token reaches it
    // as an empty string. A refusal closes the connection: the client must open a new one to try
    // again.
    std::string code;
    if (!r.Ok()) code = "bad-request";
    else if (!appId || !version || *appId != _settings.chatAppId || *version != _settings.chatAppVersion) code = "app-mismatch";
    else if (!userId || !ValidName(*userId, _settings.maxNameLength)) code = "bad-request";
    else if (_settings.chatRequiresToken && !_tokenCheck(*userId, token.value_or(""))) code = "bad-token";
    if (!code.empty()) {
        Reply(c, ErrorText(code, "chat connect refused", "connect"));
        CloseConnection(c, code);
        return;
    }
    // A set userId is what OnMessage takes as connected. The same user may be connected more than
    // once, since nothing here looks for another connection with this id.
    c.userId = *userId;
    _liveness.Connected(c);
    ServerLog::Infof("Chat user {} connected from {}", c.userId, c.peer->RemoteAddress());
    Reply(c, json{{"op", "connected"}, {"userId", c.userId}}.dump());
}

void ChatService::Subscribe(Connection& c, const json& body) {
    RequestReader r(body);
    r.Require("channel");
    auto name = r.String("channel");
    // How many past lines the client wants: -1 for the whole kept history, 0 or no value for none,
    // otherwise that many of the newest.
    long long count = r.Int("history", -1, std::numeric_limits<int32_t>::max()).value_or(0);
    if (!r.Ok() || !ValidName(*name, _settings.maxNameLength))
        return Reply(c, ErrorText("bad-request", r.Ok() ? "channel must be a short name" : r.Error(), "subscribe"));
    if (Outsider(c, *name)) {
        // In a cluster the news that this user joined a room of another node may still be on
        // its way: the answer waits for it a moment.
        if (_relay) return _awaiting.push_back({c.peer->Id(), *name, count, Clock::now() + std::chrono::milliseconds(MEMBERSHIP_GRACE_MS)});
        return Reply(c, json{{"op", "subscribed"}, {"channel", *name}, {"ok", false}, {"code", "not-member"}}.dump());
    }
    AddSubscriber(c, *name, count);
}

void ChatService::AddSubscriber(Connection& c, const std::string& name, long long count) {
    // The channel limit applies when this subscription would open a new channel; joining an open
    // one is still allowed at the limit. Subscribing again to a channel the user already has does
    // not count against the limit per user.
    bool full = !_channels.count(name) && static_cast<int>(_channels.size()) >= _settings.maxChatChannels;
    if (full || (!c.channels.count(name) && c.channels.size() >= MAX_CHANNELS_PER_USER)) {
        Reply(c, json{{"op", "subscribed"}, {"channel", name}, {"ok", false}, {"code", "limit"}}.dump());
        return;
    }
    // Asked before the next line, whose operator[] creates the channel and would make the answer
    // false.
    bool opened = !_channels.count(name);
    Channel& channel = _channels[name];
    channel.subscribers.insert(c.peer->Id());
    // Clearing the time tells Tick that the channel has been heard. From here on it lives until
    // its last subscriber leaves.
    channel.unheardSince = {};
    c.channels.insert(name);
    Reply(c, json{{"op", "subscribed"}, {"channel", name}, {"ok", true}}.dump());
    // A channel new to this node may have a history on the others.
    if (opened && _relay) {
        channel.seeding = true;
        // The callback takes _mutex itself and finds the channel again by name, because the
        // channel may have closed by the time the lines arrive.
        _relay->FetchHistory(name, [this, name = name](std::vector<ChatLine> lines) { Seeded(name, std::move(lines)); });
    }
    // While the fetch is under way, others who subscribe wait as well, or they would get a history
    // without the older lines. Seeded answers them together.
    if (channel.seeding) channel.waiting.emplace_back(c.peer->Id(), count);
    else SendHistory(c, name, channel, count);
}

void ChatService::SendHistory(Connection& c, const std::string& name, const Channel& channel, long long count) {
    // With 50 lines kept, a count of 20 sends the last 20, 80 or -1 sends all 50, and 0 sends no
    // message.
    std::size_t keep = count < 0 ? channel.history.size() : std::min<std::size_t>(count, channel.history.size());
    if (keep == 0) return;
    // Two arrays of equal length, oldest line first: the sender at one position wrote the message
    // at the same position.
    json senders = json::array(), messages = json::array();
    for (auto it = channel.history.end() - static_cast<long>(keep); it != channel.history.end(); ++it) {
        senders.push_back(it->sender);
        messages.push_back(it->message);
    }
    Reply(c, json{{"op", "messages"}, {"channel", name}, {"senders", senders}, {"messages", messages}}.dump());
}

// The shared history arrived: what came in meanwhile is already in it or newer.
void ChatService::Seeded(const std::string& name, std::vector<ChatLine> lines) {
    std::lock_guard lock(_mutex);
    auto it = _channels.find(name);
    // The channel may have closed during the fetch. If it was opened again meanwhile, two fetches
    // are out: the first to arrive seeds it and the second is ignored here.
    if (it == _channels.end() || !it->second.seeding) return;
    Channel& channel = it->second;
    // Joins the two by line id, the fetched lines in front. Fetched a, b, c and local c, d give a,
    // b, c, d; with a history length of 3, a is dropped.
    std::set<std::string> seen;
    for (const auto& l : channel.history) seen.insert(l.id);
    std::deque<ChatLine> merged;
    for (auto& l : lines)
        if (!seen.count(l.id)) merged.push_back(std::move(l));
    for (auto& l : channel.history) merged.push_back(std::move(l));
    while (static_cast<int>(merged.size()) > _settings.chatHistoryLength) merged.pop_front();
    channel.history = std::move(merged);
    channel.seeding = false;
    auto waiting = std::move(channel.waiting);
    channel.waiting.clear();
    for (auto& [id, count] : waiting) {
        auto c = _connections.find(id);
        // A client that left the channel or disconnected while waiting gets nothing.
        if (c != _connections.end() && c->second.channels.count(name)) SendHistory(c->second, name, channel, count);
    }
}

void ChatService::Append(Channel& channel, ChatLine line) {
    // New lines go in at the back and the surplus leaves from the front, so the history stays in
    // order of arrival.
    channel.history.push_back(std::move(line));
    while (static_cast<int>(channel.history.size()) > _settings.chatHistoryLength) channel.history.pop_front();
}

// The name must not be a reference into c.channels, as the first erase would destroy it before it
// is used again. References to the channel are not valid after the call, because the last
// subscriber takes the channel and its history along.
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
    RequestReader r(body);
    r.Require("channel");
    r.Require("message");
    auto name = r.String("channel");
    auto message = r.String("message");
    if (!r.Ok() || message->size() > _settings.maxChatMessageBytes)
        return Reply(c, ErrorText("bad-request", r.Ok() ? "message too long" : r.Error(), "publish"));
    // Checked for subscribers too: the room may have been created, or the user may have stopped
    // being a member, after the subscription was accepted.
    if (Outsider(c, *name)) return Reply(c, ErrorText("not-member", "only the room's players talk here", "publish"));
    if (!c.channels.count(*name)) return Reply(c, ErrorText("not-subscribed", "subscribe first", "publish"));
    // Taken last, so a line refused for another reason does not use up the user's allowance.
    if (!LineAllowed(c.userId)) {
        _closes.RateLimited();
        return Reply(c, ErrorText("rate-limited", "too many chat lines", "publish"));
    }
    // The subscription check above means the channel exists, so operator[] finds it and does not
    // create one.
    Say(*name, _channels[*name], c.userId, Clean(*message));
}

bool ChatService::LineAllowed(const std::string& userId) {
    // try_emplace leaves an existing bucket as it is and gives a new user one with the configured
    // rate and burst. The key is the user id, so several connections of one user share a single
    // allowance.
    auto it = _lineRates.try_emplace(userId, _settings.chatLinesPerSecond, _settings.chatLineBurst).first;
    return it->second.Take(_now);
}

// A chat record's text and the names a system line gives are masked; anything else is masked whole.
std::string ChatService::Clean(const std::string& message) const {
    // Parsed without exceptions: text that is not JSON gives a discarded value, which is no
    // object, so it is masked whole. JSON arrays and bare strings go the same way.
    auto record = json::parse(message, nullptr, false);
    if (!record.is_object()) return _filter.Mask(message);
    bool changed = false;
    auto mask = [&](json& value) {
        if (!value.is_string()) return;
        std::string masked = _filter.Mask(value.get_ref<const std::string&>());
        // Noting whether something was masked lets an untouched record go out exactly as it was
        // sent; dump would write its keys in another order and change its spacing.
        if (masked != value.get_ref<const std::string&>()) value = std::move(masked), changed = true;
    };
    if (auto it = record.find("message"); it != record.end()) mask(*it);
    if (auto it = record.find("sender"); it != record.end()) mask(*it);
    if (auto it = record.find("args"); it != record.end() && it->is_array())
        for (auto& a : *it) mask(a);
    return changed ? record.dump() : message;
}

// A player reports another of the room's channel: kept with the channel's recent lines, once per
// reporter, reported player and channel.
void ChatService::Report(Connection& c, const json& body) {
    RequestReader r(body);
    r.Require("channel");
    r.Require("userId");
    r.Require("reason");
    auto channel = r.String("channel"), userId = r.String("userId"), reason = r.String("reason");
    if (!r.Ok() || !ValidName(*channel, _settings.maxNameLength) || !ValidName(*userId, _settings.maxNameLength) ||
        !KnownReportReason(*reason))
        return Reply(c, ErrorText("bad-request", r.Ok() ? "a report needs a channel, a user and a known reason" : r.Error(), "report"));
    if (!c.channels.count(*channel)) return Reply(c, ErrorText("not-subscribed", "report from the room's channel", "report"));
    if (*userId == c.userId) return Reply(c, ErrorText("bad-request", "a player cannot report itself", "report"));
    const Channel& ch = _channels[*channel];
    // Having a line in the kept history is enough, so a player who has already left the room can
    // still be reported for what it said.
    const bool spoke = std::any_of(ch.history.begin(), ch.history.end(), [&](const ChatLine& l) { return l.sender == *userId; });
    const bool member = _rooms && _rooms->IsActiveMember(*channel, *userId);
    if (!spoke && !member) return Reply(c, ErrorText("bad-request", "that player is not in this room", "report"));
    // The answer goes out before the check for a repeat, so a second report of the same player
    // looks accepted but is neither counted nor written.
    Reply(c, json{{"op", "reported"}, {"userId", *userId}}.dump());
    // The memory of who reported whom is bounded; past it, a repeated report may count again.
    if (_reported.size() >= MAX_REMEMBERED_REPORTS) _reported.clear();
    if (!_reported.insert({c.userId, *userId, *channel}).second) return;
    ++_reports;
    ++_reportCounts[*userId];
    json lines = json::array();
    // A negative setting counts as 0. With a setting of 20 and 7 lines in the history, 7 are
    // written.
    const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, _settings.reportChatLines)), ch.history.size());
    for (auto it = ch.history.end() - static_cast<long>(keep); it != ch.history.end(); ++it)
        lines.push_back({{"sender", it->sender}, {"message", it->message}});
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    json entry = {{"time", seconds}, {"room", *channel}, {"reporter", c.userId}, {"reported", *userId}, {"reason", *reason}, {"chat", lines}};
    ServerLog::Infof("Chat user {} reported {} in {} ({})", c.userId, *userId, *channel, *reason);
    // dump escapes line breaks inside strings, so an entry takes one line of the file. CappedFile
    // has no lock of its own; _mutex, held here, guards it.
    _reportsFile.Append(entry.dump() + "\n");
}

uint64_t ChatService::Reports() const {
    std::lock_guard lock(_mutex);
    return _reports;
}

std::vector<std::pair<std::string, int>> ChatService::MostReported(std::size_t limit) const {
    std::lock_guard lock(_mutex);
    std::vector<std::pair<std::string, int>> out(_reportCounts.begin(), _reportCounts.end());
    // Highest count first, and equal counts by user id, so the order does not depend on the
    // container: b 3, a 3, c 5 come out as c, a, b.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    if (out.size() > limit) out.resize(limit);
    return out;
}

void ChatService::Say(const std::string& name, Channel& channel, const std::string& sender, const std::string& message) {
    // The id lets Seeded recognise a line it meets both here and in the shared history. Without a
    // relay nothing is fetched, so it stays empty.
    ChatLine line{sender, message, _relay ? _relay->NextLineId() : std::string()};
    // The relay gets the line before Append moves it away.
    if (_relay) _relay->Published(name, line);
    Append(channel, std::move(line));
    // The message is built once and shared by the subscribers. The sender gets its own line back
    // this way as well.
    auto text = MakeText(json{{"op", "messages"}, {"channel", name}, {"senders", json::array({sender})}, {"messages", json::array({message})}}.dump());
    for (uint64_t id : channel.subscribers) {
        auto it = _connections.find(id);
        if (it != _connections.end()) it->second.peer->Send(text);
    }
}

// The room's own host member speaks: kept in the channel's history even before anyone listens, so
// a player who subscribes after it reads it there.
void ChatService::RoomLine(const std::string& room, const std::string& senderUserId, const std::string& message) {
    std::lock_guard lock(_mutex);
    const bool opened = !_channels.count(room);
    // At the channel limit a line for a room whose channel is not open is dropped.
    if (opened && static_cast<int>(_channels.size()) >= _settings.maxChatChannels) return;
    Channel& channel = _channels[room];
    // The first line said to an empty channel sets the time, and later ones leave it alone, so a
    // talkative room cannot keep a channel nobody has joined open past its term.
    if (channel.subscribers.empty() && channel.unheardSince == Clock::time_point{}) {
        channel.unheardSince = Clock::now();
        _unheard.insert(room);
    }
    Say(room, channel, senderUserId, message);
}

void ChatService::Deliver(const std::string& name, const ChatLine& line) {
    std::lock_guard lock(_mutex);
    auto it = _channels.find(name);
    if (it == _channels.end()) return;  // nobody here listens; the shared history keeps it
    // Goes to Append and not to Say, which would hand the line to the relay again. The line keeps
    // the id it came with, so Seeded can match it against the fetched history.
    Append(it->second, line);
    auto text = MakeText(json{{"op", "messages"}, {"channel", name}, {"senders", json::array({line.sender})},
                              {"messages", json::array({line.message})}}
                             .dump());
    for (uint64_t id : it->second.subscribers) {
        auto c = _connections.find(id);
        if (c != _connections.end()) c->second.peer->Send(text);
    }
}

// Subscriptions waiting for their user to become a member of the channel's room.
void ChatService::TakeUpAwaited(Clock::time_point now) {
    std::vector<AwaitedSubscription> still;
    for (auto& a : _awaiting) {
        auto it = _connections.find(a.connection);
        // The client has gone, so its request is dropped without an answer.
        if (it == _connections.end() || it->second.closed) continue;
        Connection& c = it->second;
        // The user has become a member, or the room is gone and its channel is open to all.
        // AddSubscriber applies the limits as they stand now, not as they were when the client
        // asked.
        if (!Outsider(c, a.channel)) AddSubscriber(c, a.channel, a.history);
        else if (now >= a.until) Reply(c, json{{"op", "subscribed"}, {"channel", a.channel}, {"ok", false}, {"code", "not-member"}}.dump());
        else still.push_back(std::move(a));
    }
    _awaiting = std::move(still);
}

void ChatService::Tick(Clock::time_point now) {
    std::lock_guard lock(_mutex);
    _now = now;
    if (!_awaiting.empty()) TakeUpAwaited(now);
    if (now - _filterChecked > FILTER_CHECK) {
        _filterChecked = now;
        _filter.Refresh();
    }
    if (now - _ratesPruned > RATES_PRUNE) {
        _ratesPruned = now;
        // A full bucket behaves like the new one LineAllowed would make, so erasing it gives the
        // user nothing extra and keeps the map from growing with users who have stopped talking.
        for (auto it = _lineRates.begin(); it != _lineRates.end();) it = it->second.Full(now) ? _lineRates.erase(it) : std::next(it);
    }
    for (auto it = _unheard.begin(); it != _unheard.end();) {
        auto channel = _channels.find(*it);
        // The channel has closed, or AddSubscriber cleared its time because somebody joined: there
        // is nothing left to watch.
        if (channel == _channels.end() || channel->second.unheardSince == Clock::time_point{}) {
            it = _unheard.erase(it);
        } else if (now - channel->second.unheardSince > std::chrono::milliseconds(UNHEARD_CHANNEL_MS)) {
            // Nobody joined within the term, so the channel goes together with the lines RoomLine
            // kept in it.
            if (channel->second.subscribers.empty()) _channels.erase(channel);
            it = _unheard.erase(it);
        } else {
            ++it;
        }
    }
    static const SharedText ping = MakeText(R"({"op":"ping"})");
    // Sweep picks the connections to close or to ping. Closing one calls _liveness.Remove while
    // the sweep is still running, but leaves the entry in _connections until OnClosed.
    _liveness.Sweep(
        _settings, now, [this](KeptAlive& c, std::string_view reason) { CloseConnection(static_cast<Connection&>(c), reason); },
        [](KeptAlive& c) { static_cast<Connection&>(c).peer->Send(ping); });
}

}  // namespace ZQ::Server
