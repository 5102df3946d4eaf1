#include "server/http_endpoints.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include "core/log.h"
#include "server/message_guard.h"
#include "server/text_rules.h"

namespace ZQ::Server {

using nlohmann::json;

namespace {
HttpReply Error(int status, const std::string& message) { return {status, "application/json", json{{"error", message}}.dump()}; }
constexpr std::size_t MAX_EVENT_NAME = 200;
}  // namespace

HttpReply HttpEndpoints::Handle(const std::string& method, const std::string& target, const std::string& body) {
    std::string path = target.substr(0, target.find('?'));
    if (path == "/health") {
        if (method != "GET") return Error(405, "GET only");
        return {200, "application/json", R"({"status":"ok"})"};
    }
    if (path == "/config") {
        if (method != "GET") return Error(405, "GET only");
        json config = {{"season-event-type", _settings.seasonEventType},
                       {"android-multiplayer-server", _settings.androidMultiplayerServer}};
        return {200, "application/json", config.dump()};
    }
    if (path == "/analytics") {
        if (method != "POST") return Error(405, "POST only");
        return Analytics(body);
    }
    return Error(404, "not found");
}

// A body is one design event (an object with a string "name") or an array of them. Each event
// becomes one compact line; a body with any bad event is refused whole so nothing half-lands.
HttpReply HttpEndpoints::Analytics(const std::string& body) {
    if (body.size() > _settings.maxAnalyticsBodyBytes) return Error(413, "body too large");
    if (JsonNestingDepth(body, _settings.maxJsonDepth) > _settings.maxJsonDepth) return Error(400, "nested too deeply");
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded()) return Error(400, "body is not JSON");
    json events = j.is_array() ? j : json::array({j});
    for (const auto& e : events) {
        auto name = e.is_object() ? GetString(e, "name") : std::nullopt;
        if (!name || name->empty() || Utf8Length(*name) > MAX_EVENT_NAME) return Error(400, "each event needs a string \"name\"");
    }
    std::ofstream out(_settings.analyticsFile, std::ios::app);
    if (!out) {
        ZQ::Core::Log::Errorf("Cannot open analytics file {}", _settings.analyticsFile);
        return Error(500, "analytics file unavailable");
    }
    for (const auto& e : events) out << e.dump() << '\n';
    out.flush();
    if (!out) return Error(500, "analytics write failed");
    _linesWritten += events.size();
    return {200, "application/json", json{{"accepted", events.size()}}.dump()};
}

}  // namespace ZQ::Server
