/*
 * Builds the settings once, on first use, and hands out that one shared object. Values come in
 * layers: the defaults, then the settings resource, then the environment, and last the game
 * server's address for the URLs still empty. Those derived URLs are fixed at load time, so a later
 * change of the network settings shows in them only after Reload().
 */
#include "app/app_settings.h"

#include <cstdlib>

#include "core/json_record.h"
#include "core/resources.h"
#include "net/controller/network_settings.h"
#include "net/page_origin.h"

namespace ZQ::App {

namespace {

AppSettings Load() {
    AppSettings settings;
    if (Core::Resources::Exists("Settings/App Settings")) {
        if (auto loaded = Core::Resources::LoadRecord<AppSettings>("Settings/App Settings")) settings = *loaded;
    }
    // A variable that is set but empty counts as absent, so it cannot blank a URL from the
    // resource.
    if (const char* url = std::getenv("QUILLO_REMOTE_CONFIG_URL"); url != nullptr && *url != '\0') {
        settings.remoteConfigUrl = url;
    }
    if (const char* url = std::getenv("QUILLO_ANALYTICS_URL"); url != nullptr && *url != '\0') settings.analyticsUrl = url;
    if (settings.remoteConfigUrl.empty()) settings.remoteConfigUrl = AppSettings::GameServerUrl("/config");
    if (settings.analyticsUrl.empty()) settings.analyticsUrl = AppSettings::GameServerUrl("/analytics");
    // The internet check asks the game server too (/health); a browser lets a page ask no other.
    if (settings.internetCheckUrl.empty() || Norvane::Multiplayer::PageOrigin::Get())
        settings.internetCheckUrl = AppSettings::GameServerUrl("/health");
    return settings;
}

AppSettings& Held() {
    static AppSettings settings = Load();
    return settings;
}

}  // namespace

AppSettings& AppSettings::Current() { return Held(); }

// Assigns into the same object, so references from Current() stay valid and see the new values.
void AppSettings::Reload() { Held() = Load(); }

std::string AppSettings::GameServerUrl(const std::string& path) {
    const auto& server = Norvane::Multiplayer::NetworkSettings::Current();
    // A numeric IPv6 address goes in brackets in a URL.
    const bool ipv6 = server.serverHost.find(':') != std::string::npos;
    const std::string host = ipv6 ? "[" + server.serverHost + "]" : server.serverHost;
    const auto page = Norvane::Multiplayer::PageOrigin::Get();
    // A secure page must ask over https, because browsers block plain http requests from it;
    // without a page the scheme is http.
    return std::string(page && page->secure ? "https://" : "http://") + host + ":" + std::to_string(server.serverPort) + path;
}

ZQ_JSON_DEFINE_FIELDS(AppSettings, storeUrl, developerAppsUrl, supportMail, remoteConfigUrl, remoteConfigTimeoutSeconds,
                      analyticsUrl, analyticsTimeoutSeconds, internetCheckUrl, headlessScreenWidth, headlessScreenHeight)

}  // namespace ZQ::App
