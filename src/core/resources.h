// Resources by path: data records and text files under the assets folder, named by the game's own
// resource paths ("Game Settings/Paulista/Paulista Truco Clean"). A missing or unreadable resource
// is logged as an error and yields nothing; it never stops the game.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_fwd.h"

namespace ZQ::Core {

class Resources {
public:
    // The assets folder: set explicitly, else $QUILLO_ASSETS, else the one the build tree names
    // (core/build_tree.h), else "assets" beside the running program.
    static std::filesystem::path Root();
    static void SetRoot(std::filesystem::path root);

    // The file behind a resource path: the path itself when it names a file, else the path with one
    // of the known endings (.json, .txt, .csv). Nothing when none exists.
    static std::optional<std::filesystem::path> Find(std::string_view resourcePath);
    static bool Exists(std::string_view resourcePath) { return Find(resourcePath).has_value(); }

    static std::optional<std::string> LoadText(std::string_view resourcePath);
    static std::optional<Json> LoadJson(std::string_view resourcePath);

    // A data record read by field name; missing members keep the record's defaults.
    template <typename T>
    static std::optional<T> LoadRecord(std::string_view resourcePath) {
        auto text = LoadText(resourcePath);
        if (!text) return std::nullopt;
        return FromJson<T>(*text, "Resource \"" + std::string(resourcePath) + "\"");
    }
};

}  // namespace ZQ::Core
