// Every text the player reads, looked up by key in the current language. The sheet (the resource
// "strings": a header line "keys,pt-BR,es,en" then one line per key) is read once, on the first
// lookup or language change; a failed load is retried on the next one. Missing texts never fail:
// a missing language gives "[XX missing]" (with a warning), a missing key "[XX key "k" missing]".
// A key may join several keys and quoted literals with "<&>": first <&> ": " <&> second.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/event.h"

namespace ZQ::I18n {

class LanguageManager {
public:
    static constexpr const char* COMPOSITE_SEPARATOR = "<&>";

    static void Init();
    static bool Ready();
    static const std::string& CurrentLanguage();
    static int CurrentLanguageIndex();
    static const std::vector<std::string>& LoadedLanguages();

    static std::string GetWord(std::string_view key);
    static std::string GetWord(std::string_view languageCode, std::string_view key);
    static std::string GetWord(int languageIndex, std::string_view key);

    // The key's text as a pattern with {0}, {1}... filled from the arguments.
    static std::string GetWordFormat(std::string_view key, const std::vector<std::string>& args);
    template <typename... Args>
    static std::string GetWordFormatArgs(std::string_view key, const Args&... args) {
        return GetWordFormat(key, {fmt::format("{}", args)...});
    }
    // {0}, {1}... replaced; "{{" and "}}" give braces; a placeholder without an argument stays.
    static std::string FormatPattern(std::string_view pattern, const std::vector<std::string>& args);

    static void SetLanguage(std::string_view languageCode);
    static void SetLanguage(int languageIndex);

    // Adds the listener; when the sheet is already loaded it is called at once.
    static Core::SubscriptionId RegisterLangChangeEvent(std::function<void()> action);
    static void UnregisterLangChangeEvent(Core::SubscriptionId id);

    // The sheet's resource name ("strings"); changing it forgets the loaded sheet.
    static void SetResourcesPath(std::string path);
    // Loads a sheet from text instead of the resource; false when it has no "keys" header.
    static bool LoadFromText(std::string_view text);
    // Forgets the sheet and the languages (listeners stay).
    static void Reset();

private:
    static void LoadDictionary();
    static std::string Lookup(std::string_view languageCode, std::string_view key);
};

}  // namespace ZQ::I18n
