// The console page's figures as one JSON document: totals, rates, the relay latency, connections
// closed by reason, memory, the graphs' history, lobbies, rooms with their members, chat channels.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "server/operator_console.h"

namespace ZQ::Server {

using nlohmann::ordered_json;

namespace {

// Round(12.34, 0.1) makes 123.4 units, rounds to 123 and gives 12.3. `unit` must not be zero.
double Round(double v, double unit) { return std::round(v / unit) * unit; }

// Adds two lists by position under the names of `a`, so both must hold the reasons in the same
// order. Counts of 3 and 2 give 5; a reason with a sum of 0 gets no key.
ordered_json Closed(const std::vector<std::pair<std::string_view, uint64_t>>& a, const std::vector<std::pair<std::string_view, uint64_t>>& b) {
    ordered_json out = ordered_json::object();
    for (std::size_t i = 0; i < a.size(); ++i) {
        uint64_t n = a[i].second + (i < b.size() ? b[i].second : 0);
        if (n > 0) out[std::string(a[i].first)] = n;
    }
    return out;
}

// Quantiles come in seconds; times 1000 they are milliseconds, rounded to the microsecond.
ordered_json Latency(const RelayLatency::Totals& t) {
    return {{"samples", t.count}, {"p50", Round(t.Quantile(0.5) * 1000, 0.001)}, {"p90", Round(t.Quantile(0.9) * 1000, 0.001)},
            {"p99", Round(t.Quantile(0.99) * 1000, 0.001)}, {"p999", Round(t.Quantile(0.999) * 1000, 0.001)}};
}

// A JSON string of a text that came in as valid JSON (so valid UTF-8): only quotes, backslashes
// and control characters need escaping.
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

// The smaller sections go through a JSON tree, which escapes their strings; the history and the
// rooms are then joined to its text by hand, so their commas and braces have to be kept in balance
// here.
std::string ConsoleStateJson(const ConsoleFigures& f, const FigureHistory& history, const RoomViews& rooms,
                             const std::vector<ChannelView>& channels, int threads) {
    auto now = Clock::now();
    auto rates = history.Current();
    ordered_json j;
    j["server"] = {{"threads", threads}, {"uptimeSeconds", Round(f.uptimeSeconds, 0.1)}};
    j["players"] = {{"connections", f.realtime.connections}, {"online", f.playersOnline}, {"inRooms", f.realtime.playersInRooms},
                    {"inLobbies", f.playersInLobbies}, {"known", f.realtime.users}};
    j["rooms"] = f.realtime.rooms;
    j["lobbiesTotal"] = f.lobbies;
    j["chat"] = {{"connections", f.chatConnections}, {"channels", f.chatChannels}};
    ordered_json reported = ordered_json::array();
    for (const auto& [user, n] : f.mostReported) reported.push_back({{"userId", user}, {"reports", n}});
    j["reports"] = {{"total", f.reports}, {"mostReported", reported}};
    j["rates"] = {{"eventsPerSecond", Round(rates.eventsPerSecond, 0.1)}, {"deliveriesPerSecond", Round(rates.deliveriesPerSecond, 0.1)},
                  {"eventsRelayed", f.realtime.eventsRelayed}, {"framesSent", f.realtime.messagesSent}};
    // Covers only the events timed in the history's latest window, not the running totals in
    // f.latency.
    j["relayLatencyMs"] = Latency(rates.recentLatency);
    j["rateLimited"] = {{"realtime", f.realtimeRateLimited}, {"chat", f.chatRateLimited}};
    j["closed"] = Closed(f.realtimeClosed, f.chatClosed);
    j["memory"] = {{"residentBytes", f.residentBytes}, {"peakResidentBytes", f.peakResidentBytes}, {"queuedBytes", f.queuedBytes}};


    auto lobbies = f.lobbyViews;
    // Busiest first, counting those in the lobby and those playing in its rooms: 2 members and 9
    // players go before 10 members and no players. Ties keep their order. The cut below relies on
    // this sort to drop the quietest.
    std::stable_sort(lobbies.begin(), lobbies.end(), [](const LobbyView& a, const LobbyView& b) {
        return a.players + a.members > b.players + b.members;
    });
    if (lobbies.size() > OperatorConsole::LOBBIES_SHOWN) lobbies.resize(OperatorConsole::LOBBIES_SHOWN);
    ordered_json lobbyList = ordered_json::array();
    for (const auto& l : lobbies) lobbyList.push_back({{"name", l.name}, {"members", l.members}, {"rooms", l.rooms}, {"players", l.players}});
    j["lobbies"] = std::move(lobbyList);

    ordered_json channelList = ordered_json::array();
    for (const auto& c : channels) channelList.push_back({{"name", c.name}, {"subscribers", c.subscribers}, {"room", c.roomChannel}});
    j["channels"] = std::move(channelList);
    // Without a cluster the key is absent rather than null, so a reader has to test for it.
    if (f.cluster) {
        ordered_json nodes = ordered_json::array();
        for (const auto& n : f.cluster->nodes)
            nodes.push_back({{"id", n.id}, {"url", n.url}, {"online", n.online}, {"rooms", n.rooms}, {"full", n.full}, {"self", n.self}});
        j["cluster"] = {{"redisReachable", f.cluster->redisReachable}, {"nodes", std::move(nodes)}};
    }
    // Accounts that are present but not enabled are left out in the same way.
    if (f.accounts && f.accounts->enabled) {
        const auto& a = *f.accounts;
        j["accounts"] = {{"online", a.accountsOnline},       {"matchesLastMinute", a.matchesLastMinute}, {"matchesRecorded", a.matchesRecorded},
                         {"signIns", a.signIns},              {"signInsRefused", a.signInsRefused},       {"database", a.databaseKind},
                         {"databaseUp", a.databaseUp},        {"queuedJobs", a.queuedJobs},               {"pendingResults", a.pendingResults}};
    }
    // The history and the rooms come last, written as text: they are most of the document.
    std::string text = j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    // Drops the tree's closing brace so that more keys can follow. The tree already holds some,
    // which makes the leading comma of the next piece valid.
    text.pop_back();
    // Each sample is a bare array in the order of these columns, which the format below has to
    // follow.
    text += R"(,"history":{"columns":["t","players","inRooms","rooms","events","deliveries","p50","p99"],"samples":[)";
    bool first = true;
    for (const auto& s : history.Samples(now)) {
        // The age is negated to put the past before zero: a sample 2 seconds old gets t = -2.0.
        text += fmt::format("{}[{:.1f},{},{},{},{:.1f},{:.1f},{:.3f},{:.3f}]", first ? "" : ",", -s.secondsAgo, s.players, s.playersInRooms,
                            s.rooms, s.eventsPerSecond, s.deliveriesPerSecond, s.p50Ms, s.p99Ms);
        first = false;
    }
    text += "]}";
    text += R"(,"roomList":{"shown":)" + std::to_string(rooms.rooms.size()) + R"(,"total":)" + std::to_string(rooms.total) + R"(,"rooms":[)";
    for (std::size_t i = 0; i < rooms.rooms.size(); ++i) {
        if (i > 0) text += ',';
        // Text already rendered on the room's shard is used as it is; a view without it is
        // rendered here.
        text += rooms.rooms[i].text.empty() ? RoomJsonText(rooms.rooms[i]) : rooms.rooms[i].text;
    }
    // Closes the room array, roomList and the document, whose own brace was dropped above.
    text += "]}}";
    return text;
}

// Written by hand: a poll renders up to a couple of hundred of these, and a JSON tree of each
// would cost several times the text.
std::string RoomJsonText(const RoomView& r) {
    std::string out = R"({"name":)";
    AppendQuoted(out, r.name);
    out += R"(,"lobby":)";
    AppendQuoted(out, r.lobby);
    out += R"(,"form":)";
    AppendQuoted(out, r.form);
    auto flag = [](bool b) { return b ? "true" : "false"; };
    // The format stops after a key and its value is appended next, because fmt would not escape
    // the quotes in a nickname.
    out += fmt::format(R"(,"maxPlayers":{},"seats":{},"active":{},"open":{},"visible":{},"private":{},"locked":{},"master":{},"masterNickname":)",
                       r.maxPlayers, r.seats, r.active, flag(r.isOpen), flag(r.isVisible), flag(r.isPrivate), flag(r.isLocked), r.master);
    AppendQuoted(out, r.masterNickname);
    out += fmt::format(R"(,"ageSeconds":{:.1f},"members":[)", r.ageSeconds);
    for (std::size_t i = 0; i < r.members.size(); ++i) {
        const MemberView& m = r.members[i];
        // A doubled brace prints as one. The comma goes before each member but the first, so none
        // trails.
        out += fmt::format(R"({}{{"actor":{},"userId":)", i > 0 ? "," : "", m.actor);
        AppendQuoted(out, m.userId);
        out += R"(,"nickname":)";
        AppendQuoted(out, m.nickname);
        // The master is matched by actor number, so no member is marked when that number is not in
        // the list.
        out += fmt::format(R"(,"master":{},"state":"{}","rejoinSeconds":{:.1f}}})", flag(m.actor == r.master), m.inactive ? "inactive" : "active",
                           m.rejoinSeconds);
    }
    out += "]}";
    return out;
}

}  // namespace ZQ::Server
