#include "app/global_remote_vars.h"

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
std::optional<std::string> GlobalRemoteVars::_storeServerVersion;

namespace {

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

const char* OriginName(GlobalRemoteVars::ConfigOrigin origin) {
    switch (origin) {
        case GlobalRemoteVars::ConfigOrigin::Remote: return "fetched";
        case GlobalRemoteVars::ConfigOrigin::Cached: return "cached";
        default: return "default";
    }
}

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
    if (auto inner = parsed->find("config"); inner != parsed->end() && inner->is_object()) return *inner;
    return parsed;
}

Core::Routine AwaitReply() {
    co_await Core::WaitUntil{[] { return !Fetch().request || Fetch().request->Poll(); }};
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
    url += url.find('?') == std::string::npos ? '?' : '&';
    url += "environment=" + Escape(EnvironmentName()) + "&installationId=" + Escape(GlobalSave::INSTALLATION_ID());
    return url;
}

void GlobalRemoteVars::Initialize() {
    auto& fetch = Fetch();
    if (fetch.request) return;
    if (!fetch.routines) fetch.routines = std::make_unique<Core::Routines>();
    fetch.request = WebRequest::Start(RequestUrl(), {}, AppSettings::Current().remoteConfigTimeoutSeconds);
    fetch.routines->Start(AwaitReply());
}

bool GlobalRemoteVars::IsFetching() { return static_cast<bool>(Fetch().request); }

void GlobalRemoteVars::ApplyRemoteSettings(const ConfigResponse& response) {
    Core::Log::Infof("Remote configuration origin: {}", OriginName(response.origin));
    Core::Log::Infof("Remote configuration environment: {}", response.environment);
    Core::Log::Infof("Remote configuration: {}", response.config.dump());
    _seasonalEventsType = ParseSeason(ReadString(response.config, REMOTE_CONFIG_SEASON_EVENT_KEY));
    std::string version = ReadString(response.config, REMOTE_CONFIG_ANDROID_MULTIPLAYER_SERVER_VERSION);
    if (!version.empty() && !VersionNumber::Parse(version)) {
        Core::Log::Warningf("Published multiplayer version \"{}\" is not a version number; ignored", version);
        version.clear();
    }
    _storeServerVersion = version;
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
    return game && *game >= *published;
}

void GlobalRemoteVars::Reset() {
    auto& fetch = Fetch();
    if (fetch.routines) fetch.routines->StopAll();
    fetch.request.reset();
    _seasonalEventsType = SeasonalEventsType::None;
    _storeServerVersion.reset();
}

}  // namespace ZQ::App
