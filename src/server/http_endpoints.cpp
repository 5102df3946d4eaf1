/*
 * Answers a request by comparing its path with three known ones, building the whole reply in
 * memory. An analytics post is checked from cheap to costly (size, the address's budget, nesting
 * depth, parsing, then each event), and the first failure decides the reply. One mutex covers the
 * budgets, the file and the line count. It is taken once to ask the budget and again to write, and
 * is free during parsing, so a large body does not hold up other threads.
 */
#include "server/http_endpoints.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "server/server_log.h"
#include "server/message_guard.h"
#include "server/text_rules.h"

namespace ZQ::Server {

using nlohmann::json;

namespace {
HttpReply Error(int status, const std::string& message) { return {status, "application/json", json{{"error", message}}.dump(), {}}; }
constexpr std::size_t MAX_EVENT_NAME = 200;
}  // namespace

HttpReply HttpEndpoints::Handle(const std::string& method, const std::string& target, const std::string& body,
                                const std::string& address) {
    // Without a '?' find gives npos and substr keeps the whole target. The match is exact:
    // "/config?v=2" reaches /config, while "/config/" ends at 404.
    std::string path = target.substr(0, target.find('?'));
    if (path == "/health") {
        if (method != "GET") return Error(405, "GET only");
        return {200, "application/json", R"({"status":"ok"})", {}};
    }
    if (path == "/config") {
        if (method != "GET") return Error(405, "GET only");
        json config = {{"season-event-type", _settings.seasonEventType},
                       {"android-multiplayer-server", _settings.androidMultiplayerServer},
                       {"store-url", _settings.storeUrl},
                       {"developer-apps-url", _settings.developerAppsUrl},
                       {"support-mail", _settings.supportMail},
                       {"house-promo-every-matches", _settings.housePromoEveryMatches}};
        return {200, "application/json", config.dump(), {}};
    }
    if (path == "/analytics") {
        if (method != "POST") return Error(405, "POST only");
        return Analytics(body, address);
    }
    return Error(404, "not found");
}

uint64_t HttpEndpoints::AnalyticsLinesWritten() const {
    std::lock_guard lock(_mutex);
    return _linesWritten;
}

// Addresses whose budget has refilled completely are forgotten first; were that not enough the
// table starts over, which at worst hands everyone a fresh burst.
bool HttpEndpoints::WithinBudget(const std::string& address, Clock::time_point now) {
    // Only an address new to a full table pays for the sweep, which leaves room for it, so the
    // table never exceeds 4096 entries.
    if (_budgets.size() >= MAX_TRACKED_ADDRESSES && !_budgets.count(address)) {
        for (auto it = _budgets.begin(); it != _budgets.end();) it = it->second.Full(now) ? _budgets.erase(it) : std::next(it);
        if (_budgets.size() >= MAX_TRACKED_ADDRESSES) _budgets.clear();
    }
    // try_emplace keeps a bucket already there, so the configured rate and burst are used only
    // when an address is added.
    auto it = _budgets.try_emplace(address, _settings.analyticsPerSecond, _settings.analyticsBurst).first;
    return it->second.Take(now);
}

bool HttpEndpoints::Append(const std::string& lines) { return _file.Append(lines); }

// A body is one design event (an object with a string "name") or an array of them. Each event
// becomes one compact line; a body with any bad event is refused whole so nothing half-lands.
HttpReply HttpEndpoints::Analytics(const std::string& body, const std::string& address) {
    if (body.size() > _settings.maxAnalyticsBodyBytes) return Error(413, "body too large");
    {
        std::lock_guard lock(_mutex);
        if (!WithinBudget(address, Clock::now())) return Error(429, "too many analytics requests");
    }
    if (JsonNestingDepth(body, _settings.maxJsonDepth) > _settings.maxJsonDepth) return Error(400, "nested too deeply");
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded()) return Error(400, "body is not JSON");
    // A lone value is wrapped so that one loop serves both forms; a bare 5 becomes [5] and fails
    // the name check. An empty list has nothing to fail and, once appended, is answered with
    // accepted 0.
    json events = j.is_array() ? j : json::array({j});
    std::string lines;
    for (const auto& e : events) {
        auto name = e.is_object() ? GetString(e, "name") : std::nullopt;
        if (!name || name->empty() || Utf8Length(*name) > MAX_EVENT_NAME) return Error(400, "each event needs a string \"name\"");
        // dump() without an indent escapes line breaks inside strings, so an event cannot spill
        // onto a second line.
        lines += e.dump();
        lines += '\n';
    }
    std::lock_guard lock(_mutex);
    if (!Append(lines)) return Error(500, "analytics write failed");
    _linesWritten += events.size();
    return {200, "application/json", json{{"accepted", events.size()}}.dump(), {}};
}

}  // namespace ZQ::Server
