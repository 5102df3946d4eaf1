/*
 * Builds the network settings in layers, each overriding the one before: built-in defaults, the
 * settings resource, the address of the serving page, then environment variables. The result is
 * made on first use and shared by every caller until Reload builds it again.
 */
#include "net/controller/network_settings.h"

#include <cstdlib>
#include <string>

#include "core/json_record.h"
#include "core/log.h"
#include "core/resources.h"
#include "net/page_origin.h"

namespace Norvane::Multiplayer {

namespace {

constexpr const char* RESOURCE = "Settings/Network Settings";

// Unset or empty variables change nothing. The port must be a number to its last character and lie
// in 1 to 65535: "7000" is taken, while "7000x", "0" and "70000" log a warning and keep the
// earlier port.
void ApplyEnvironment(NetworkSettings& settings) {
    if (const char* host = std::getenv("QUILLO_SERVER_HOST"); host && *host) settings.serverHost = host;
    if (const char* port = std::getenv("QUILLO_SERVER_PORT"); port && *port) {
        char* end = nullptr;
        long value = std::strtol(port, &end, 10);
        if (*end == '\0' && value > 0 && value <= 65535) settings.serverPort = static_cast<int>(value);
        else ZQ::Core::Log::Warningf("QUILLO_SERVER_PORT \"{}\" is not a port; keeping {}", port, settings.serverPort);
    }
}

NetworkSettings Load() {
    NetworkSettings settings;
    if (ZQ::Core::Resources::Exists(RESOURCE))
        if (auto loaded = ZQ::Core::Resources::LoadRecord<NetworkSettings>(RESOURCE)) settings = *loaded;
    // In a browser the server is the one that served the page.
    if (auto page = PageOrigin::Get()) {
        settings.serverHost = page->host;
        settings.serverPort = page->port;
    }
    ApplyEnvironment(settings);
    return settings;
}

NetworkSettings& Held() {
    static NetworkSettings settings = Load();
    return settings;
}

}  // namespace

NetworkSettings& NetworkSettings::Current() { return Held(); }

// Assigns into the same object, so references obtained from Current stay valid and show the new
// values.
void NetworkSettings::Reload() { Held() = Load(); }

ZQ_JSON_DEFINE_FIELDS(NetworkSettings, serverHost, serverPort, appId, region, chatAppId, chatRegion)

}  // namespace Norvane::Multiplayer
