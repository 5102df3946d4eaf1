// The values the game takes from the remote configuration at start-up: the seasonal event it
// dresses up for, the newest online protocol version published for the store build, the addresses
// of the game's store page, of the maker's apps and of the support mail (a link without one is
// not offered), and how often the game's full-screen promotions may come. The fetch
// is a GET of the configuration address of the app settings, started once, polled by a routine on
// the frame loop and applied on the main thread; the build's environment and an anonymous
// installation id go with it. Whatever goes wrong (no server, a timeout, a bad reply), the
// defaults stay: no season, no published version (online play allowed), no addresses, the usual
// pace of promotions, and nothing is shown. An address that is not a plain web address (or mail
// address) is refused, since the device opens it.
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
    static constexpr const char* REMOTE_CONFIG_STORE_URL_KEY = "store-url";
    static constexpr const char* REMOTE_CONFIG_DEVELOPER_APPS_URL_KEY = "developer-apps-url";
    static constexpr const char* REMOTE_CONFIG_SUPPORT_MAIL_KEY = "support-mail";
    static constexpr const char* REMOTE_CONFIG_PROMO_EVERY_MATCHES_KEY = "house-promo-every-matches";
    // The most matches a promotion interval may name.
    static constexpr int MAX_PROMO_EVERY_MATCHES = 100;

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
    // Empty until a fetch publishes a valid address.
    static const std::string& StoreUrl() { return _storeUrl; }
    static const std::string& DeveloperAppsUrl() { return _developerAppsUrl; }
    static const std::string& SupportMail() { return _supportMail; }
    // At most one full-screen promotion in this many matches (0: none); none until published.
    static std::optional<int> PromoEveryMatches() { return _promoEveryMatches; }

    // An address the device may open: http or https, at most 512 characters, nothing that could end
    // it early or smuggle a second one (blanks, controls, quotes, angle brackets, backslashes).
    static bool IsWebAddress(std::string_view text);
    // A plain mail address (local part and domain of the usual characters), at most 254 long.
    static bool IsMailAddress(std::string_view text);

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
    static std::string _storeUrl, _developerAppsUrl, _supportMail;
    static std::optional<int> _promoEveryMatches;
};

}  // namespace ZQ::App
