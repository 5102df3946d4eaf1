// The chat service (safe from any shard): users connect with the chat application id and a user id, subscribe to
// channels named after rooms, receive a bounded recent history and every message published to the
// channel (their own included), each stamped with the sender's user id by the server.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/capped_file.h"
#include "server/chat_filter.h"
#include "server/close_tally.h"
#include "server/console_views.h"
#include "server/keep_alive.h"
#include "server/message_guard.h"
#include "server/peer.h"
#include "server/room_membership.h"
#include "server/server_settings.h"

namespace ZQ::Server {

struct ChatLine {
    std::string sender, message;
    std::string id;  // unique across a cluster (empty on a single server)
};

// In a cluster: what the chat shares with the other nodes. Called under the chat's lock: a
// relay only takes note, and answers FetchHistory later from a thread of its own.
class ChatRelay {
public:
    virtual ~ChatRelay() = default;
    virtual std::string NextLineId() = 0;
    // A message published here, already delivered to this node's subscribers.
    virtual void Published(const std::string& channel, const ChatLine& line) = 0;
    // The channel's shared history, oldest first, for a channel this node has just opened.
    virtual void FetchHistory(const std::string& channel, std::function<void(std::vector<ChatLine>)> done) = 0;
    // A room of that name was created here: its channel starts afresh everywhere.
    virtual void ClearHistory(const std::string& channel) = 0;
};

class ChatService : public PeerHandler, public RoomMembershipListener {
public:
    using TokenCheck = std::function<bool(const std::string& userId, const std::string& token)>;
    // `rooms`, when given, makes every channel named after one of its rooms members-only.
    ChatService(const ServerSettings& settings, TokenCheck tokenCheck, const RoomMembership* rooms = nullptr);

    void OnOpen(const PeerPtr& peer) override;
    void OnMessage(const PeerPtr& peer, std::string_view text) override;
    void OnBinary(const PeerPtr& peer) override;
    bool OnControl(const PeerPtr& peer) override;
    void OnClosed(const PeerPtr& peer) override;
    void Tick(Clock::time_point now);
    void RoomCreated(const std::string& room) override;
    void MemberLeft(const std::string& room, const std::string& userId) override;
    void RoomLine(const std::string& room, const std::string& senderUserId, const std::string& message) override;

    // In a cluster (set before serving).
    void SetRelay(ChatRelay* relay) { _relay = relay; }
    // A message published on another node: to this node's subscribers, and into the history.
    void Deliver(const std::string& channel, const ChatLine& line);
    // A room of that name was created on another node (its history there is already cleared).
    void RoomCreatedElsewhere(const std::string& room);

    void CloseAll(std::string_view reason);
    int Connections() const;
    int Channels() const;
    // For the operator's console: how connections ended, and the channels (names and subscriber
    // counts, never what was said), at most `limit` of them, the busiest first.
    const CloseTally& Closes() const { return _closes; }
    std::vector<ChannelView> ChannelViews(std::size_t limit) const;
    // Players' reports: how many were taken, and the most reported users with their counts.
    uint64_t Reports() const;
    std::vector<std::pair<std::string, int>> MostReported(std::size_t limit) const;
    ChatFilter& Filter() { return _filter; }

    // The reasons a report may give.
    static bool KnownReportReason(const std::string& reason);

    static constexpr int MAX_CHANNELS_PER_USER = 4;
    // How long a room's lines wait on a channel nobody has subscribed to yet.
    static constexpr int UNHEARD_CHANNEL_MS = 60000;
    static constexpr std::size_t MAX_REMEMBERED_REPORTS = 100000;
    // In a cluster, how long a room channel's subscription waits for its user to become a member.
    static constexpr int MEMBERSHIP_GRACE_MS = 1000;

private:
    struct Connection : KeptAlive {
        Connection(PeerPtr p, const ServerSettings& s) : peer(std::move(p)), rate(s) {}
        PeerPtr peer;
        std::string userId;
        std::set<std::string> channels;
        RateGuard rate;
        bool closed = false;
    };
    struct Channel {
        std::set<uint64_t> subscribers;
        std::deque<ChatLine> history;
        // While the shared history is on its way: who asked for how much of it.
        bool seeding = false;
        std::vector<std::pair<uint64_t, long long>> waiting;
        // A channel the room's host spoke on before anyone subscribed: dropped if nobody comes.
        Clock::time_point unheardSince{};
    };

    void Connect(Connection& c, const nlohmann::json& body);
    void Subscribe(Connection& c, const nlohmann::json& body);
    void AddSubscriber(Connection& c, const std::string& channel, long long history);
    void TakeUpAwaited(Clock::time_point now);
    void Unsubscribe(Connection& c, const std::string& channel, bool tell);
    void SendHistory(Connection& c, const std::string& name, const Channel& channel, long long count);
    void Seeded(const std::string& name, std::vector<ChatLine> lines);
    void Append(Channel& channel, ChatLine line);
    void DropOutsiders(const std::string& room);
    void Publish(Connection& c, const nlohmann::json& body);
    void Report(Connection& c, const nlohmann::json& body);
    // What a player wrote, the listed words masked (in the record's text and names, or the whole).
    std::string Clean(const std::string& message) const;
    bool LineAllowed(const std::string& userId);
    // Into the channel's history and to its subscribers (and the other nodes'), the sender stamped.
    void Say(const std::string& name, Channel& channel, const std::string& sender, const std::string& message);
    void Reply(Connection& c, const std::string& text);
    bool Admit(Connection& c);
    void CloseConnection(Connection& c, std::string_view reason);
    // A channel named after a room that exists, and this connection's user not among its active members.
    bool Outsider(const Connection& c, const std::string& channel) const;

    const ServerSettings& _settings;
    TokenCheck _tokenCheck;
    const RoomMembership* _rooms;
    ChatRelay* _relay = nullptr;
    struct AwaitedSubscription {
        uint64_t connection;
        std::string channel;
        long long history;
        Clock::time_point until;
    };
    std::vector<AwaitedSubscription> _awaiting;
    // Chat traffic is light: one lock serves every shard's connections.
    mutable std::mutex _mutex;
    Clock::time_point _now;
    std::unordered_map<uint64_t, Connection> _connections;
    std::map<std::string, Channel> _channels;
    std::set<std::string> _unheard;
    Liveness _liveness;
    CloseTally _closes;
    ChatFilter _filter;
    Clock::time_point _filterChecked{};
    // Per user, not per connection: a player who reconnects keeps its rate.
    std::unordered_map<std::string, TokenBucket> _lineRates;
    Clock::time_point _ratesPruned{};
    CappedFile _reportsFile;
    uint64_t _reports = 0;
    std::unordered_map<std::string, int> _reportCounts;
    std::set<std::tuple<std::string, std::string, std::string>> _reported;  // reporter, reported, channel
};

}  // namespace ZQ::Server
