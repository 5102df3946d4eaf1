/*
 * Fetches a JSON configuration over the web and holds the values taken from it in static members.
 * Initialize starts the request and a routine; AwaitReply waits for the request to finish, unwraps
 * the reply and passes it to ApplyRemoteSettings, which checks each value and replaces the held
 * ones. A failed request or an unreadable reply ends the routine early and leaves the held values
 * as they were. The pending request in the shared fetch state doubles as the sign that a fetch is
 * running.
 */
#include "app/global_remote_vars.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "app/app_settings.h"
#include "app/global_save.h"
#include "app/version_number.h"
#include "app/web_request.h"
#include "core/json_record.h"
#include "core/log.h"
#include "core/routines.h"

namespace ZQ::App {

SeasonalEventsType GlobalRemoteVars::_seasonalEventsType = SeasonalEventsType::None;
// No value means that no configuration has been applied; an empty string means that one was
// applied without a usable version. IsOnlineVersionAllowed treats both alike.
std::optional<std::string> GlobalRemoteVars::_storeServerVersion;
std::string GlobalRemoteVars::_storeUrl, GlobalRemoteVars::_developerAppsUrl, GlobalRemoteVars::_supportMail;
std::optional<int> GlobalRemoteVars::_promoEveryMatches;

namespace {

// A request that is not null marks a running fetch for Initialize and IsFetching; the routines
// object is made once and kept for later fetches.
struct FetchState {
    std::unique_ptr<Core::Routines> routines;
    std::unique_ptr<WebRequest> request;
};

FetchState& Fetch() {
    Core::Scheduler::Main();  // made first, so it outlives this state when the process exits
    static FetchState state;
    return state;
}

// A string member, or empty when absent or of another type.
std::string ReadString(const Core::Json& config, const char* key) {
    auto it = config.find(key);
    if (it == config.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

// The address under `key` when it passes `valid`; empty, with a warning, when it is there but not.
std::string ReadAddress(const Core::Json& config, const char* key, bool (*valid)(std::string_view)) {
    std::string text = ReadString(config, key);
    // An absent key or a value that is not a string arrives here as empty and passes without a
    // warning; the warning is for text that fails the check.
    if (text.empty() || valid(text)) return text;
    Core::Log::Warningf("Remote configuration \"{}\" is not an address the game opens; ignored", key);
    return {};
}

std::optional<int> ReadPromoInterval(const Core::Json& config) {
    auto it = config.find(GlobalRemoteVars::REMOTE_CONFIG_PROMO_EVERY_MATCHES_KEY);
    if (it == config.end()) return std::nullopt;
    // The type is tested first, so the comparisons run on integers alone. 0 and 100 are accepted;
    // -1, 101, 2.5 and the string "3" are refused.
    if (!it->is_number_integer() || *it < 0 || *it > GlobalRemoteVars::MAX_PROMO_EVERY_MATCHES) {
        Core::Log::Warningf("Remote configuration \"{}\" is not a whole number from 0 to {}; ignored",
                            GlobalRemoteVars::REMOTE_CONFIG_PROMO_EVERY_MATCHES_KEY, GlobalRemoteVars::MAX_PROMO_EVERY_MATCHES);
        return std::nullopt;
    }
    return it->get<int>();
}

const char* OriginName(GlobalRemoteVars::ConfigOrigin origin) {
    switch (origin) {
        case GlobalRemoteVars::ConfigOrigin::Remote: return "fetched";
        case GlobalRemoteVars::ConfigOrigin::Cached: return "cached";
        default: return "default";
    }
}

// Percent-encodes every byte except the unreserved URL characters, so a value cannot break the
// query apart: a space becomes %20 and "&" becomes %26. The bytes are taken as unsigned because a
// negative char would index outside the hex table.
std::string Escape(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~';
        if (plain) out += static_cast<char>(c);
        else (out += '%', out += hex[c >> 4], out += hex[c & 15]);
    }
    return out;
}

// The reply is the configuration object itself, or an object carrying it under "config".
std::optional<Core::Json> ConfigFromReply(const std::string& body) {
    auto parsed = Core::ParseJson(body, "Remote configuration reply");
    if (!parsed || !parsed->is_object()) return std::nullopt;
    // The inner object wins when there is one. If "config" is absent or is not an object, the
    // whole reply is taken as the configuration.
    if (auto inner = parsed->find("config"); inner != parsed->end() && inner->is_object()) return *inner;
    return parsed;
}

Core::Routine AwaitReply() {
    // The condition looks at the shared state on each check and does not hold a pointer, so it
    // also ends when the request has been taken away.
    co_await Core::WaitUntil{[] { return !Fetch().request || Fetch().request->Poll(); }};
    // Moving the request out empties the shared pointer, so IsFetching turns false whatever the
    // outcome and a later Initialize can start a new fetch. The local pointer keeps the request
    // alive while its error or body is read.
    auto request = std::move(Fetch().request);
    if (!request) co_return;
    if (request->GetState() != WebRequest::State::Succeeded) {
        Core::Log::Infof("Remote configuration unavailable ({}); keeping the defaults", request->Error());
        co_return;
    }
    auto config = ConfigFromReply(request->Body());
    if (!config) {
        Core::Log::Warning("Remote configuration reply is not a JSON object; keeping the defaults");
        co_return;
    }
    GlobalRemoteVars::ApplyRemoteSettings({GlobalRemoteVars::ConfigOrigin::Remote,
                                           GlobalRemoteVars::EnvironmentName(), std::move(*config)});
}

}  // namespace

std::string GlobalRemoteVars::EnvironmentName() {
    return Core::Log::IsDebugBuild() ? "development" : "production";
}

std::string GlobalRemoteVars::RequestUrl() {
    std::string url = AppSettings::Current().remoteConfigUrl;
    // An address that already has a query is extended: "/config" gets "?environment=", while
    // "/config?a=1" gets "&environment=".
    url += url.find('?') == std::string::npos ? '?' : '&';
    url += "environment=" + Escape(EnvironmentName()) + "&installationId=" + Escape(GlobalSave::INSTALLATION_ID());
    return url;
}

void GlobalRemoteVars::Initialize() {
    auto& fetch = Fetch();
    if (fetch.request) return;
    if (!fetch.routines) fetch.routines = std::make_unique<Core::Routines>();
    // The request must be in place before the routine starts, since AwaitReply takes a null
    // request to mean that there is nothing to wait for.
    fetch.request = WebRequest::Start(RequestUrl(), {}, AppSettings::Current().remoteConfigTimeoutSeconds);
    fetch.routines->Start(AwaitReply());
}

bool GlobalRemoteVars::IsFetching() { return static_cast<bool>(Fetch().request); }

// Replaces all the held values and does not merge them: a key missing from this response clears
// what an earlier response had set.
void GlobalRemoteVars::ApplyRemoteSettings(const ConfigResponse& response) {
    Core::Log::Infof("Remote configuration origin: {}", OriginName(response.origin));
    Core::Log::Infof("Remote configuration environment: {}", response.environment);
    Core::Log::Infof("Remote configuration: {}", response.config.dump());
    _seasonalEventsType = ParseSeason(ReadString(response.config, REMOTE_CONFIG_SEASON_EVENT_KEY));
    std::string version = ReadString(response.config, REMOTE_CONFIG_ANDROID_MULTIPLAYER_SERVER_VERSION);
    if (!version.empty() && !VersionNumber::Parse(version)) {
        Core::Log::Warningf("Published multiplayer version \"{}\" is not a version number; ignored", version);
        // Clearing the text drops the version alone; the remaining values of the response are
        // still applied.
        version.clear();
    }
    _storeServerVersion = version;
    _storeUrl = ReadAddress(response.config, REMOTE_CONFIG_STORE_URL_KEY, &IsWebAddress);
    _developerAppsUrl = ReadAddress(response.config, REMOTE_CONFIG_DEVELOPER_APPS_URL_KEY, &IsWebAddress);
    _supportMail = ReadAddress(response.config, REMOTE_CONFIG_SUPPORT_MAIL_KEY, &IsMailAddress);
    _promoEveryMatches = ReadPromoInterval(response.config);
}

bool GlobalRemoteVars::IsWebAddress(std::string_view text) {
    std::size_t scheme = 0;
    if (text.rfind("https://", 0) == 0) scheme = 8;
    else if (text.rfind("http://", 0) == 0) scheme = 7;
    else return false;
    if (text.size() <= scheme || text.size() > 512) return false;
    return std::none_of(text.begin(), text.end(), [](unsigned char c) {
        return c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`';
    });
}

// Requires exactly one "@", with a non-empty part of permitted characters on each side.
bool GlobalRemoteVars::IsMailAddress(std::string_view text) {
    const auto at = text.find('@');
    if (text.size() > 254 || at == std::string_view::npos || at != text.rfind('@')) return false;
    auto made = [](std::string_view part, std::string_view extra) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [extra](unsigned char c) {
            return std::isalnum(c) || extra.find(static_cast<char>(c)) != std::string_view::npos;
        });
    };
    const std::string_view local = text.substr(0, at), domain = text.substr(at + 1);
    const auto dot = domain.rfind('.');
    // The dot is known to exist before its position is used. At least two characters must follow
    // the last dot: "a.br" has size 4 and dot 1, and 3 > 2 passes; "a.b" gives 2 and fails.
    return made(local, "._%+-") && made(domain, ".-") && dot != std::string_view::npos && dot > 0 && domain.size() - dot > 2 &&
           domain.find("..") == std::string_view::npos;
}

SeasonalEventsType GlobalRemoteVars::ParseSeason(std::string_view text) {
    if (text == "xmas") return SeasonalEventsType::Xmas;
    if (text == "halloween") return SeasonalEventsType::Halloween;
    if (text == "easter") return SeasonalEventsType::Easter;
    if (text == "carnival") return SeasonalEventsType::Carnival;
    return SeasonalEventsType::None;
}

bool GlobalRemoteVars::IsOnlineVersionAllowed(std::string_view gameVersion) {
    if (!_storeServerVersion || _storeServerVersion->empty()) return true;
    auto published = VersionNumber::Parse(*_storeServerVersion);
    if (!published) return true;
    auto game = VersionNumber::Parse(gameVersion);
    // Once a valid version is published, a game version that cannot be parsed is refused.
    return game && *game >= *published;
}

void GlobalRemoteVars::Reset() {
    auto& fetch = Fetch();
    // The routine is stopped before the request is dropped and the values are cleared, so no
    // pending reply is applied over the restored defaults.
    if (fetch.routines) fetch.routines->StopAll();
    fetch.request.reset();
    _seasonalEventsType = SeasonalEventsType::None;
    _storeServerVersion.reset();
    _storeUrl.clear();
    _developerAppsUrl.clear();
    _supportMail.clear();
    _promoEveryMatches.reset();
}

}  // namespace ZQ::App
