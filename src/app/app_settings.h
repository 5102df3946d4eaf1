// The settings the implementer supplies rather than the player: store links, the support mail, the
// remote-configuration and analytics addresses and the internet-check address. Compiled-in
// defaults, which the resource "Settings/App Settings" (a JSON object with the same member names)
// and the environment ($QUILLO_REMOTE_CONFIG_URL, $QUILLO_ANALYTICS_URL) may override; programs and
// tests may also set them directly. The configuration, analytics and internet check are served by
// the game's own server, so an address that nothing sets is that server's (the realtime service's
// host and port, see net/controller/network_settings.h) with /config, /analytics or /health:
// pointing the game at another server moves them all together (in a browser, which lets a page
// ask no other server, the internet check asks that one whatever is set).
#pragma once

#include <string>

#include "core/json_fwd.h"

namespace ZQ::App {

struct AppSettings {
    // The store page, the maker's apps and the support mail when the remote configuration gives
    // none; empty (the default): the link is not offered.
    std::string storeUrl;
    std::string developerAppsUrl;
    std::string supportMail;
    // Empty: the game server's /config (filled in when the settings are loaded).
    std::string remoteConfigUrl;
    float remoteConfigTimeoutSeconds = 5.0f;
    // Where analytics events are posted in batches ($QUILLO_ANALYTICS_URL overrides it); empty: the
    // game server's /analytics.
    std::string analyticsUrl;
    float analyticsTimeoutSeconds = 10.0f;
    // What a dropped player's client reads to learn whether it can reach the game again; empty:
    // the game server's /health (filled in when the settings are loaded), so a network without the
    // internet but with the server counts as up.
    std::string internetCheckUrl;
    // The window size used when there is no window (headless builds, tests).
    int headlessScreenWidth = 1080;
    int headlessScreenHeight = 1920;

    // The settings in force: loaded on first use.
    static AppSettings& Current();
    // Back to the defaults with the resource and environment applied (the server's address as the
    // network settings have it now).
    static void Reload();
    // "http://host:port" + path on the game server the network settings name (https:// for a page
    // served over TLS).
    static std::string GameServerUrl(const std::string& path);
};

ZQ_JSON_RECORD(AppSettings)

}  // namespace ZQ::App
