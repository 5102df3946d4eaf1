/*
 * Turns a resource path into a file under the assets root, then into text or parsed JSON. LoadJson
 * builds on LoadText, which builds on Find, and each passes an empty result up. Find is silent,
 * while LoadText logs the failure.
 */
#include "core/resources.h"

#include <fstream>
#include <sstream>

#include "core/build_tree.h"
#include "core/json_record.h"
#include "core/log.h"

namespace ZQ::Core {
namespace fs = std::filesystem;
namespace {

fs::path& ExplicitRoot() {
    static fs::path root;
    return root;
}

// Reads the Linux link to the running executable. On failure the path is empty, and Root() falls
// back to a relative "assets".
fs::path ProgramDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// Compares whole path components: "a..b" passes, while "a/../b" is refused even though it would
// stay inside.
bool IsSafeRelative(std::string_view resourcePath) {
    fs::path p(resourcePath);
    if (p.is_absolute()) return false;
    for (auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

fs::path Resources::Root() {
    if (!ExplicitRoot().empty()) return ExplicitRoot();
    // A variable set to an empty string counts as unset.
    if (const char* env = std::getenv("QUILLO_ASSETS"); env && *env) return env;
    std::error_code ec;
    if (fs::path built = BuildTree::Path("assets"); !built.empty() && fs::is_directory(built, ec)) return built;
    return ProgramDir() / "assets";
}

// Setting an empty path brings back the automatic lookup.
void Resources::SetRoot(fs::path root) { ExplicitRoot() = std::move(root); }

std::optional<fs::path> Resources::Find(std::string_view resourcePath) {
    // Resource paths come from the game's own data; anything that would leave the assets folder is
    // refused rather than followed.
    if (resourcePath.empty() || !IsSafeRelative(resourcePath)) return std::nullopt;
    const fs::path base = Root() / fs::path(resourcePath);
    std::error_code ec;
    if (fs::is_regular_file(base, ec)) return base;
    for (const char* ending : {".json", ".txt", ".csv"}) {
        fs::path candidate = base;
        // Appends rather than replacing an extension, so "rules.v2" tries "rules.v2.json" first.
        candidate += ending;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath) {
    auto file = Find(resourcePath);
    if (!file) {
        // Paths refused by Find are reported here too, as not found.
        Log::Errorf("Resource \"{}\" not found under {}", resourcePath, Root().string());
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        Log::Errorf("Resource \"{}\" could not be opened", resourcePath);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file yields an empty string, not nullopt.
    return text.str();
}

std::optional<Json> Resources::LoadJson(std::string_view resourcePath) {
    auto text = LoadText(resourcePath);
    if (!text) return std::nullopt;
    return ParseJson(*text, "Resource \"" + std::string(resourcePath) + "\"");
}

}  // namespace ZQ::Core
