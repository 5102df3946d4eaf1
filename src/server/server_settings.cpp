/*
 * Overlays the keys of a JSON object on the current settings, matching them by name through
 * VisitSettings, and works out how many event loops to run.
 */
#include "server/server_settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <thread>

#include "server/settings_fields.h"

namespace ZQ::Server {

int ServerSettings::Threads() const {
    if (threads > 0) return std::min(threads, 64);
    // hardware_concurrency() may return 0 when the count is unknown; the lower bound turns that
    // into 1.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

std::optional<std::string> ServerSettings::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return "cannot open settings file " + path;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "settings file " + path + " is not a JSON object";
    std::optional<std::string> error;
    VisitSettings(*this, [&](const char* name, auto& field, const char*) {
        auto it = j.find(name);
        // After the first error later fields stay as they are, while earlier ones keep their new
        // values.
        if (it == j.end() || error) return;
        try {
            field = it->get<std::decay_t<decltype(field)>>();
        } catch (const std::exception& e) {
            error = std::string("setting \"") + name + "\": " + e.what();
        }
    });
    // The pass above looks up known names only, so a misspelled key needs this second pass to be
    // noticed.
    for (auto it = j.begin(); it != j.end() && !error; ++it) {
        bool known = false;
        VisitSettings(*this, [&](const char* name, auto&, const char*) { known = known || it.key() == name; });
        if (!known) error = "unknown setting \"" + it.key() + "\"";
    }
    return error;
}

}  // namespace ZQ::Server
