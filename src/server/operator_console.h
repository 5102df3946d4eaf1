// The operator's console: GET /console (a live page served from the server itself, its script and
// style beside it), GET /console/state (the page's figures as JSON) and GET /metrics (the same
// figures in the Prometheus text format). All of it is off (404) until the operator token is set;
// the figures answer only a request that shows the token as "Authorization: Bearer <token>",
// compared in constant time. Wrong tokens are logged (never what was tried) and allowed only a
// few a minute per client address: past that, every try from the address is refused with 429.
// Nothing it serves holds a password, a token or chat text.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <string_view>
#include <utility>
#include <vector>

#include "server/chat_service.h"
#include "server/console_figures.h"
#include "server/http_reply.h"
#include "server/message_guard.h"
#include "server/realtime_service.h"
#include "server/server_settings.h"

namespace ZQ::Server {

class OperatorConsole {
public:
    using QueuedBytes = std::function<int64_t()>;
    OperatorConsole(const ServerSettings& settings, RealtimeService& realtime, const ChatService& chat, QueuedBytes queued);

    // Whether a path is the console's (whether or not it is switched on).
    static bool Owns(std::string_view path);
    // Answers through `reply`, at once or (the room views) from the shard that finished last.
    // `address` is the client's (without port): wrong tokens are counted per address.
    void Handle(const std::string& method, const std::string& target, std::string_view authorization,
                const std::string& address, std::function<void(HttpReply)> reply);
    // Once a second, on one thread: the history of the graphs and the rates.
    void Sample(Clock::time_point now);

    // Set on a node of a cluster: this node's and the others' loads, for the page and the metrics.
    std::function<std::optional<ClusterView>()> clusterView;
    // Set when the server keeps accounts: their figures.
    std::function<Accounts::AccountsFigures()> accountsView;

    static constexpr std::size_t ROOMS_SHOWN = 200;
    static constexpr std::size_t CHANNELS_SHOWN = 100;
    static constexpr std::size_t LOBBIES_SHOWN = 100;
    static constexpr std::size_t MAX_TRACKED_ADDRESSES = 4096;

private:
    bool Authorized(std::string_view authorization) const;
    // Whether the address may still try a token now; counting a wrong one, whether it may again.
    bool MayTry(const std::string& address, Clock::time_point now);
    void CountFailure(const std::string& address, Clock::time_point now);
    void State(std::function<void(HttpReply)> reply);

    const ServerSettings& _settings;
    RealtimeService& _realtime;
    const ChatService& _chat;
    QueuedBytes _queued;
    Clock::time_point _started;
    FigureHistory _history;
    std::mutex _failuresMutex;
    std::unordered_map<std::string, TokenBucket> _failures;
};

// The figures as the page reads them (JSON text) and as monitoring scrapes them.
std::string ConsoleStateJson(const ConsoleFigures& f, const FigureHistory& history, const RoomViews& rooms,
                             const std::vector<ChannelView>& channels, int threads);
std::string MetricsText(const ConsoleFigures& f);
// One room of the state's room list, as JSON text.
std::string RoomJsonText(const RoomView& room);

}  // namespace ZQ::Server
