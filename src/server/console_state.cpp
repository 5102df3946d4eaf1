// The console page's figures as one JSON document: totals, rates, the relay latency, connections
// closed by reason, memory, the graphs' history, lobbies, rooms with their members, chat channels.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "server/operator_console.h"

namespace ZQ::Server {

using nlohmann::ordered_json;

namespace {

double Round(double v, double unit) { return std::round(v / unit) * unit; }

ordered_json Closed(const std::vector<std::pair<std::string_view, uint64_t>>& a, const std::vector<std::pair<std::string_view, uint64_t>>& b) {
    ordered_json out = ordered_json::object();
    for (std::size_t i = 0; i < a.size(); ++i) {
        uint64_t n = a[i].second + (i < b.size() ? b[i].second : 0);
        if (n > 0) out[std::string(a[i].first)] = n;
    }
    return out;
}

ordered_json Latency(const RelayLatency::Totals& t) {
    return {{"samples", t.count}, {"p50", Round(t.Quantile(0.5) * 1000, 0.001)}, {"p90", Round(t.Quantile(0.9) * 1000, 0.001)},
            {"p99", Round(t.Quantile(0.99) * 1000, 0.001)}, {"p999", Round(t.Quantile(0.999) * 1000, 0.001)}};
}

ordered_json RoomJson(const RoomView& r) {
    ordered_json members = ordered_json::array();
    for (const auto& m : r.members)
        members.push_back({{"actor", m.actor}, {"userId", m.userId}, {"nickname", m.nickname}, {"master", m.actor == r.master},
                           {"state", m.inactive ? "inactive" : "active"}, {"rejoinSeconds", Round(m.rejoinSeconds, 0.1)}});
    return {{"name", r.name}, {"lobby", r.lobby}, {"form", r.form}, {"maxPlayers", r.maxPlayers}, {"seats", r.seats},
            {"active", r.active}, {"open", r.isOpen}, {"visible", r.isVisible}, {"private", r.isPrivate}, {"locked", r.isLocked},
            {"master", r.master}, {"masterNickname", r.masterNickname}, {"ageSeconds", Round(r.ageSeconds, 0.1)},
            {"members", std::move(members)}};
}

}  // namespace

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
    j["rates"] = {{"eventsPerSecond", Round(rates.eventsPerSecond, 0.1)}, {"deliveriesPerSecond", Round(rates.deliveriesPerSecond, 0.1)},
                  {"eventsRelayed", f.realtime.eventsRelayed}, {"framesSent", f.realtime.messagesSent}};
    j["relayLatencyMs"] = Latency(rates.recentLatency);
    j["rateLimited"] = {{"realtime", f.realtimeRateLimited}, {"chat", f.chatRateLimited}};
    j["closed"] = Closed(f.realtimeClosed, f.chatClosed);
    j["memory"] = {{"residentBytes", f.residentBytes}, {"peakResidentBytes", f.peakResidentBytes}, {"queuedBytes", f.queuedBytes}};

    ordered_json samples = ordered_json::array();
    for (const auto& s : history.Samples(now))
        samples.push_back({Round(-s.secondsAgo, 0.1), s.players, s.playersInRooms, s.rooms, Round(s.eventsPerSecond, 0.1),
                           Round(s.deliveriesPerSecond, 0.1), Round(s.p50Ms, 0.001), Round(s.p99Ms, 0.001)});
    j["history"] = {{"columns", {"t", "players", "inRooms", "rooms", "events", "deliveries", "p50", "p99"}}, {"samples", std::move(samples)}};

    auto lobbies = f.lobbyViews;
    std::stable_sort(lobbies.begin(), lobbies.end(), [](const LobbyView& a, const LobbyView& b) {
        return a.players + a.members > b.players + b.members;
    });
    if (lobbies.size() > OperatorConsole::LOBBIES_SHOWN) lobbies.resize(OperatorConsole::LOBBIES_SHOWN);
    ordered_json lobbyList = ordered_json::array();
    for (const auto& l : lobbies) lobbyList.push_back({{"name", l.name}, {"members", l.members}, {"rooms", l.rooms}, {"players", l.players}});
    j["lobbies"] = std::move(lobbyList);

    ordered_json roomList = ordered_json::array();
    for (const auto& r : rooms.rooms) roomList.push_back(RoomJson(r));
    j["roomList"] = {{"shown", rooms.rooms.size()}, {"total", rooms.total}, {"rooms", std::move(roomList)}};

    ordered_json channelList = ordered_json::array();
    for (const auto& c : channels) channelList.push_back({{"name", c.name}, {"subscribers", c.subscribers}, {"room", c.roomChannel}});
    j["channels"] = std::move(channelList);
    // Names come from players: anything that is not valid UTF-8 is replaced, never a reason to fail.
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace ZQ::Server
