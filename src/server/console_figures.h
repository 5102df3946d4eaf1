// The figures the operator's console and the metrics show, read from the services without
// stopping them, and the sampler that keeps the last minutes of them once a second for the
// console's graphs and its per-second rates.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "server/accounts/accounts_figures.h"
#include "server/chat_service.h"
#include "server/cluster_directory.h"
#include "server/relay_latency.h"
#include "server/realtime_service.h"

namespace ZQ::Server {

// Users named in the console and the metrics as the most reported.
inline constexpr std::size_t MOST_REPORTED_SHOWN = 10;

struct ConsoleFigures {
    RealtimeCounters realtime;
    int playersOnline = 0;      // connected realtime users
    int playersInLobbies = 0;   // connections inside a lobby (not in a room)
    int lobbies = 0;
    int chatConnections = 0, chatChannels = 0;
    // Players' reports: taken in all, and the most reported users (user id, reports).
    uint64_t reports = 0;
    std::vector<std::pair<std::string, int>> mostReported;
    int64_t queuedBytes = 0;
    long residentBytes = 0, peakResidentBytes = 0;
    double uptimeSeconds = 0;
    uint64_t realtimeRateLimited = 0, chatRateLimited = 0;
    std::vector<std::pair<std::string_view, uint64_t>> realtimeClosed, chatClosed;
    RelayLatency::Totals latency;
    std::vector<LobbyView> lobbyViews;
    std::optional<ClusterView> cluster;  // a node of a cluster: every node's load
    std::optional<Accounts::AccountsFigures> accounts;  // when the server keeps accounts
    HostFigures hosts;                                  // the tables the server holds
};

// One second of the history.
struct FigureSample {
    double secondsAgo = 0;
    int players = 0, playersInRooms = 0, rooms = 0;
    double eventsPerSecond = 0, deliveriesPerSecond = 0;
    double p50Ms = 0, p99Ms = 0;  // relay latency of the events timed in that second
};

class FigureHistory {
public:
    static constexpr std::size_t KEPT_SECONDS = 300;
    static constexpr std::size_t LATENCY_WINDOW_SECONDS = 10;

    // Once a second (from one thread); `figures` read just now.
    void Sample(const ConsoleFigures& figures, Clock::time_point now);

    struct Rates {
        double eventsPerSecond = 0, deliveriesPerSecond = 0;
        RelayLatency::Totals recentLatency;  // the events timed in the last LATENCY_WINDOW_SECONDS
    };
    Rates Current() const;
    std::vector<FigureSample> Samples(Clock::time_point now) const;

private:
    struct Point {
        Clock::time_point at;
        FigureSample sample;
        uint64_t events = 0, sent = 0;
        RelayLatency::Totals latency;
    };
    mutable std::mutex _mutex;
    std::deque<Point> _points;
};

// Reads every figure but the rooms (those live on their shards) now.
ConsoleFigures ReadFigures(const RealtimeService& realtime, const ChatService& chat, int64_t queuedBytes, Clock::time_point started);

}  // namespace ZQ::Server
