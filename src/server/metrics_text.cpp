// The console's figures in the Prometheus text exposition format (version 0.0.4): one HELP and
// one TYPE line per family, then its samples; label values escaped as the format asks.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "server/operator_console.h"

namespace ZQ::Server {

namespace {

// Lobbies are named by players: only the busiest get a series of their own.
constexpr std::size_t LOBBIES_EXPORTED = 32;

std::string Escape(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// Writes a sample's value. Infinity and NaN are caught first because fmt spells them "inf" and
// "nan", while the exposition format has "+Inf", "-Inf" and "NaN". Latency also uses it for bucket
// bounds, so the text must stay free of locale and digit grouping.
std::string Number(double v) {
    if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
    if (std::isnan(v)) return "NaN";
    return fmt::format("{}", v);
}

// Collects the whole answer in one string, strictly by appending. Nothing checks the order of
// calls: the caller must open a family with Family() and write all its samples before opening the
// next, because the format wants the lines of one family together.
class Writer {
public:
    // The help text goes in as it stands, without Escape, so it must hold no newline or backslash;
    // the callers here pass literals.
    void Family(std::string_view name, std::string_view type, std::string_view help) {
        _text += fmt::format("# HELP {} {}\n# TYPE {} {}\n", name, help, name, type);
    }
    // `labels` is the ready inside of the braces, its values already escaped; the doubled braces
    // in the format string print as single ones. Sample("x", 3, R"(a="b")") gives x{a="b"} 3, and
    // without labels the braces are left out. Counts arrive as double, which keeps whole numbers
    // exact up to 2^53.
    void Sample(std::string_view name, double value, std::string_view labels = {}) {
        _text += labels.empty() ? fmt::format("{} {}\n", name, Number(value)) : fmt::format("{}{{{}}} {}\n", name, labels, Number(value));
    }
    void Gauge(std::string_view name, std::string_view help, double value) {
        Family(name, "gauge", help);
        Sample(name, value);
    }
    // Callable only on an rvalue, since it moves the text out and leaves the writer with nothing
    // dependable to add to.
    std::string Text() && { return std::move(_text); }

private:
    std::string _text;
};

// The reason is written without Escape, so the keys of both maps must be plain words without
// quotes, backslashes or newlines.
void Closed(Writer& w, const ConsoleFigures& f) {
    w.Family("quillo_connections_closed_total", "counter", "WebSocket connections ended, by service and reason (peer: the client left by itself)");
    // The pairs hold pointers because an initializer list copies its elements; this way neither
    // map is copied.
    for (const auto& [service, counts] : {std::pair{"realtime", &f.realtimeClosed}, std::pair{"chat", &f.chatClosed}})
        for (const auto& [reason, n] : *counts)
            w.Sample("quillo_connections_closed_total", static_cast<double>(n), fmt::format(R"(service="{}",reason="{}")", service, reason));
}

// Turns separate bucket counts into the cumulative ones a Prometheus histogram needs, where each
// `le` sample counts everything at or below its bound. With 2 events in bucket 0, 3 in bucket 2
// and 1 in bucket 4, the line for bucket 0 says 2 and the line for bucket 4 says 6.
void Latency(Writer& w, const RelayLatency::Totals& t) {
    constexpr std::string_view NAME = "quillo_relay_latency_seconds";
    w.Family(NAME, "histogram", "Time from reading a raised event to handing its frames to every receiver (one event in 8 timed)");
    uint64_t cumulative = 0;
    for (std::size_t i = 0; i < RelayLatency::BUCKETS; ++i) {
        // Added before the skip below, so the events of a bucket that gets no line still count in
        // the next line written.
        cumulative += t.counts[i];
        bool last = i + 1 == RelayLatency::BUCKETS;
        // Three bounds a decade (1, 2.5, 5) are exported of the ten kept.
        if (!last && i % 10 != 0 && i % 10 != 4 && i % 10 != 7) continue;
        // The last bucket is written whatever its index and under "+Inf", as a histogram must end
        // with a bucket that takes in everything.
        std::string le = last ? "+Inf" : Number(RelayLatency::UpperBound(i));
        w.Sample(fmt::format("{}_bucket", NAME), static_cast<double>(cumulative), fmt::format(R"(le="{}")", le));
    }
    w.Sample(fmt::format("{}_sum", NAME), t.sumSeconds);
    // Prometheus expects this to equal the "+Inf" bucket, so the totals' `count` must stay the sum
    // of `counts`.
    w.Sample(fmt::format("{}_count", NAME), static_cast<double>(t.count));
}

// Sorts a copy, since the figures are const. The two loops over the same list are deliberate: one
// loop writing both samples per lobby would mix the lines of two families.
void Lobbies(Writer& w, const ConsoleFigures& f) {
    auto lobbies = f.lobbyViews;
    // Ranks by the same sum that is exported as the lobby's players. Being stable, it keeps
    // lobbies with equal sums in the order the figures list them, so the cut below does not choose
    // among them at random.
    std::stable_sort(lobbies.begin(), lobbies.end(), [](const LobbyView& a, const LobbyView& b) { return a.players + a.members > b.players + b.members; });
    // The size test matters: resize() on a shorter list would pad it with blank lobbies, each
    // exported as a series with an empty name.
    if (lobbies.size() > LOBBIES_EXPORTED) lobbies.resize(LOBBIES_EXPORTED);
    w.Family("quillo_lobby_players", "gauge", "Players of the busiest lobbies: in the lobby or active in its rooms");
    for (const auto& l : lobbies) w.Sample("quillo_lobby_players", l.players + l.members, fmt::format(R"(lobby="{}")", Escape(l.name)));
    w.Family("quillo_lobby_rooms", "gauge", "Rooms of the busiest lobbies");
    for (const auto& l : lobbies) w.Sample("quillo_lobby_rooms", l.rooms, fmt::format(R"(lobby="{}")", Escape(l.name)));
}

// Figures of the whole cluster come first, then one series per node in each family, labelled by
// node id. The node count is the length of the same list, so it agrees with the series below it.
void Cluster(Writer& w, const ClusterView& c) {
    w.Gauge("quillo_cluster_redis_up", "Whether this node reaches the cluster's Redis now (1) or not (0)", c.redisReachable ? 1 : 0);
    w.Gauge("quillo_cluster_nodes", "Nodes of the cluster seen alive, this one included", static_cast<double>(c.nodes.size()));
    w.Family("quillo_cluster_node_players", "gauge", "Players online on each node, as it last told the cluster");
    for (const auto& n : c.nodes) w.Sample("quillo_cluster_node_players", n.online, fmt::format(R"(node="{}")", Escape(n.id)));
    w.Family("quillo_cluster_node_rooms", "gauge", "Rooms on each node, as it last told the cluster");
    for (const auto& n : c.nodes) w.Sample("quillo_cluster_node_rooms", n.rooms, fmt::format(R"(node="{}")", Escape(n.id)));
}

void AccountFigures(Writer& w, const Accounts::AccountsFigures& a) {
    w.Gauge("quillo_accounts_online", "Connections signed in to an account", a.accountsOnline);
    w.Gauge("quillo_database_up", "Whether the accounts database answers (1) or not (0)", a.databaseUp ? 1 : 0);
    // A gauge, because the number falls again as matches leave the minute; the running total next
    // to it is the counter to take rates from.
    w.Gauge("quillo_matches_rated_last_minute", "Finished matches stored and rated in the last minute", a.matchesLastMinute);
    w.Family("quillo_matches_rated_total", "counter", "Finished matches stored and rated since the start (a repeat counts once)");
    w.Sample("quillo_matches_rated_total", static_cast<double>(a.matchesRecorded));
    w.Family("quillo_sign_ins_total", "counter", "Account sign-ins, by outcome");
    // Both outcomes belong to one family, so a sum over the label gives all sign-ins tried.
    w.Sample("quillo_sign_ins_total", static_cast<double>(a.signIns), R"(outcome="accepted")");
    w.Sample("quillo_sign_ins_total", static_cast<double>(a.signInsRefused), R"(outcome="refused")");
    w.Gauge("quillo_database_queued_jobs", "Requests waiting for a database worker", static_cast<double>(a.queuedJobs));
    w.Gauge("quillo_pending_match_results", "Finished matches kept on disk, not yet in the database", static_cast<double>(a.pendingResults));
}

}  // namespace

// Reads nothing but the snapshot it is given, so it needs no lock or service. A family whose list
// is empty still gets its HELP and TYPE lines, just without samples. A new figure needs its
// Family() call directly before its samples, or Gauge() when it has a single value and no label.
std::string MetricsText(const ConsoleFigures& f) {
    Writer w;
    w.Gauge("quillo_realtime_connections", "Open realtime WebSocket connections", f.realtime.connections);
    w.Gauge("quillo_players_online", "Realtime users connected and signed in", f.playersOnline);
    w.Gauge("quillo_players_in_rooms", "Active players in rooms", f.realtime.playersInRooms);
    w.Gauge("quillo_players_in_lobbies", "Connections inside a lobby, not in a room", f.playersInLobbies);
    w.Gauge("quillo_users_known", "Users the server keeps: connected, or held as inactive players", f.realtime.users);
    w.Gauge("quillo_rooms", "Rooms on the server", f.realtime.rooms);
    w.Gauge("quillo_lobbies", "Lobbies with members or rooms", f.lobbies);
    w.Gauge("quillo_tables", "Tables the server holds: rooms it deals", f.hosts.hosts);
    w.Family("quillo_table_matches_started_total", "counter", "Matches the server's tables started");
    w.Sample("quillo_table_matches_started_total", static_cast<double>(f.hosts.matchesStarted));
    w.Family("quillo_table_cpu_seconds_total", "counter", "CPU time of the server's tables' own work (not the relay of what they send)");
    w.Sample("quillo_table_cpu_seconds_total", f.hosts.cpuSeconds);
    w.Family("quillo_table_action_latency_seconds", "gauge", "From a player's action reaching its table to the table passing it on, applied");
    // Quantiles worked out here are exported as gauges with a `quantile` label; a summary would
    // also carry a sum and a count.
    for (double q : {0.5, 0.99, 0.999})
        w.Sample("quillo_table_action_latency_seconds", f.hosts.actionLatency.Quantile(q), fmt::format("quantile=\"{}\"", q));
    Lobbies(w, f);
    w.Gauge("quillo_chat_connections", "Open chat WebSocket connections", f.chatConnections);
    w.Gauge("quillo_chat_channels", "Chat channels with subscribers or history", f.chatChannels);
    w.Family("quillo_reports_total", "counter", "Players' reports of other players taken");
    w.Sample("quillo_reports_total", static_cast<double>(f.reports));
    w.Family("quillo_player_reports", "gauge", "Reports of each of the most reported users");
    // How many users get a series is settled by the length of `mostReported`; there is no cut here
    // as there is for lobbies.
    for (const auto& [user, n] : f.mostReported) w.Sample("quillo_player_reports", n, fmt::format(R"(user="{}")", Escape(user)));
    w.Family("quillo_events_relayed_total", "counter", "Raised events accepted and relayed");
    w.Sample("quillo_events_relayed_total", static_cast<double>(f.realtime.eventsRelayed));
    w.Family("quillo_events_shed_total", "counter", "Raised events refused (server-busy) while a server thread was behind");
    w.Sample("quillo_events_shed_total", static_cast<double>(f.realtime.eventsShed));
    w.Family("quillo_frames_sent_total", "counter", "Frames handed to realtime connections (events, replies, updates)");
    w.Sample("quillo_frames_sent_total", static_cast<double>(f.realtime.messagesSent));
    Latency(w, f.latency);
    w.Family("quillo_rate_limited_messages_total", "counter", "Messages dropped by the per-connection rate limits");
    w.Sample("quillo_rate_limited_messages_total", static_cast<double>(f.realtimeRateLimited), R"(service="realtime")");
    w.Sample("quillo_rate_limited_messages_total", static_cast<double>(f.chatRateLimited), R"(service="chat")");
    Closed(w, f);
    w.Gauge("quillo_send_queue_bytes", "Bytes accepted for sending and not yet written, all connections", static_cast<double>(f.queuedBytes));
    w.Gauge("quillo_resident_memory_bytes", "Resident memory of the server process", static_cast<double>(f.residentBytes));
    w.Gauge("quillo_peak_resident_memory_bytes", "Most resident memory the server process has had", static_cast<double>(f.peakResidentBytes));
    w.Gauge("quillo_uptime_seconds", "Seconds since the server started", f.uptimeSeconds);
    // Without a cluster or enabled accounts these families are left out altogether, so a monitor
    // sees no series and not a misleading 0 for "redis up" or "database up".
    if (f.cluster) Cluster(w, *f.cluster);
    if (f.accounts && f.accounts->enabled) AccountFigures(w, *f.accounts);
    return std::move(w).Text();
}

}  // namespace ZQ::Server
