#include "app/app_settings.h"

#include <cstdlib>

#include "core/resources.h"

namespace ZQ::App {

namespace {

AppSettings Load() {
    AppSettings settings;
    if (Core::Resources::Exists("Settings/App Settings")) {
        if (auto loaded = Core::Resources::LoadRecord<AppSettings>("Settings/App Settings")) settings = *loaded;
    }
    if (const char* url = std::getenv("QUILLO_REMOTE_CONFIG_URL"); url != nullptr && *url != '\0') {
        settings.remoteConfigUrl = url;
    }
    if (const char* url = std::getenv("QUILLO_ANALYTICS_URL"); url != nullptr && *url != '\0') settings.analyticsUrl = url;
    return settings;
}

AppSettings& Held() {
    static AppSettings settings = Load();
    return settings;
}

}  // namespace

AppSettings& AppSettings::Current() { return Held(); }

void AppSettings::Reload() { Held() = Load(); }

}  // namespace ZQ::App
