// The two values the game takes from the remote configuration at start-up: the seasonal event it
// dresses up for and the newest online protocol version published for the store build. The fetch
// is a GET of the configuration address of the app settings, started once, polled by a routine on
// the frame loop and applied on the main thread; the build's environment and an anonymous
// installation id go with it. Whatever goes wrong (no server, a timeout, a bad reply), the
// defaults stay: no season, no published version (online play allowed), and nothing is shown.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "core/json_fwd.h"

namespace ZQ::App {

enum class SeasonalEventsType { None = 0, Xmas = 1, Halloween = 2, Easter = 3, Carnival = 4 };

class GlobalRemoteVars {
public:
    static constexpr const char* REMOTE_CONFIG_SEASON_EVENT_KEY = "season-event-type";
    static constexpr const char* REMOTE_CONFIG_ANDROID_MULTIPLAYER_SERVER_VERSION = "android-multiplayer-server";
    static constexpr const char* REMOTE_CONFIG_IOS_MULTIPLAYER_SERVER_VERSION = "ios-multiplayer-server";

    // Attributes sent with the request: none.
    struct userAttributes {};
    struct appAttributes {};

    enum class ConfigOrigin { Default, Cached, Remote };
    struct ConfigResponse {
        ConfigOrigin origin = ConfigOrigin::Default;
        std::string environment;
        Core::Json config = Core::Json::object();
    };

    // Starts the fetch (once; later calls while it runs do nothing) and returns at once.
    static void Initialize();
    static bool IsFetching();
    // "development" in a debug build, "production" otherwise.
    static std::string EnvironmentName();
    // The address actually requested: the configured one with the environment and installation id.
    static std::string RequestUrl();

    static void ApplyRemoteSettings(const ConfigResponse& response);

    static SeasonalEventsType GetSeasonalEventsType() { return _seasonalEventsType; }
    // None until a fetch publishes a valid version.
    static const std::optional<std::string>& StoreServerVersion() { return _storeServerVersion; }

    // Exact, case-sensitive: "xmas", "halloween", "easter", "carnival"; anything else is None.
    static SeasonalEventsType ParseSeason(std::string_view text);
    // Online play is allowed when nothing valid is published, or when `gameVersion` is at least
    // the published version.
    static bool IsOnlineVersionAllowed(std::string_view gameVersion);

    // Back to the defaults, abandoning a running fetch (tests).
    static void Reset();

private:
    static SeasonalEventsType _seasonalEventsType;
    static std::optional<std::string> _storeServerVersion;
};

}  // namespace ZQ::App
