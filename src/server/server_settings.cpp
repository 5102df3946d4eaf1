/*
 * Turns the raw settings into usable values: a thread count, absolute or data-folder file names,
 * and fields overwritten from a JSON file. LoadFile changes just the fields its file names, so the
 * rest keep what they held before. PlaceFilesInDataDir rewrites file names in place using dataDir,
 * so it belongs after the loading; a relative name set later would stay relative.
 */
#include "server/server_settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "server/accounts/database.h"
#include "server/settings_fields.h"

namespace ZQ::Server {

int ServerSettings::Threads() const {
    if (threads > 0) return std::min(threads, 64);
    // hardware_concurrency() may return 0 when the count is unknown, and the clamp turns that into
    // 1; 12 cores give 8.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

std::string ServerSettings::DataDir() const {
    namespace fs = std::filesystem;
    if (!dataDir.empty()) return dataDir;
    auto given = [](const char* name) -> std::optional<fs::path> {
        const char* value = std::getenv(name);
        // A relative value counts as unset, since it would depend on the folder the server starts
        // in.
        if (!value || !*value || fs::path(value).is_relative()) return std::nullopt;
        return fs::path(value);
    };
    if (auto state = given("XDG_STATE_HOME")) return (*state / "quillo-server").string();
    if (auto home = given("HOME")) return (*home / ".local" / "state" / "quillo-server").string();
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    return ((ec ? fs::path("/tmp") : temp) / "quillo-server").string();
}

std::string ServerSettings::DataFile(const std::string& name) const {
    const std::filesystem::path file(name);
    return file.is_absolute() ? file.string() : (std::filesystem::path(DataDir()) / file).string();
}

std::optional<std::string> ServerSettings::PlaceFilesInDataDir() {
    namespace fs = std::filesystem;
    // A PostgreSQL URL is not a path, and an empty name must stay empty because it means accounts
    // are off.
    if (!database.empty() && !Accounts::IsPostgresUrl(database)) database = DataFile(database);
    if (!pendingMatchesDir.empty()) pendingMatchesDir = DataFile(pendingMatchesDir);
    if (!matchLog.empty()) matchLog = DataFile(matchLog);
    analyticsFile = DataFile(analyticsFile);
    reportsFile = DataFile(reportsFile);
    const fs::path folder = DataDir();
    std::error_code ec;
    // A folder that already exists keeps its permissions; only a new one is narrowed to its owner.
    if (fs::exists(folder, ec)) return std::nullopt;
    fs::create_directories(folder, ec);
    if (!ec) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec) return "cannot make the data folder " + folder.string() + ": " + ec.message();
    return std::nullopt;
}

std::optional<std::string> ServerSettings::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return "cannot open settings file " + path;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "settings file " + path + " is not a JSON object";
    std::optional<std::string> error;
    VisitSettings(*this, [&](const char* name, auto& field, const char*) {
        auto it = j.find(name);
        // After the first error the remaining fields are skipped, but those already assigned keep
        // their new values.
        if (it == j.end() || error) return;
        try {
            field = it->get<std::decay_t<decltype(field)>>();
        } catch (const std::exception& e) {
            error = std::string("setting \"") + name + "\": " + e.what();
        }
    });
    // Catches misspelled names, after the known ones have been applied.
    for (auto it = j.begin(); it != j.end() && !error; ++it) {
        bool known = false;
        VisitSettings(*this, [&](const char* name, auto&, const char*) { known = known || it.key() == name; });
        if (!known) error = "unknown setting \"" + it.key() + "\"";
    }
    return error;
}

}  // namespace ZQ::Server
