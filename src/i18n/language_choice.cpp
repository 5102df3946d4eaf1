/*
 * Picks the two-letter code the game starts in. A stored code wins when it is exactly one of the
 * supported ones; otherwise the system's text is cut to its first two characters and matched.
 */
#include "i18n/language_choice.h"

#include <algorithm>
#include <cctype>

namespace ZQ::I18n {

std::string LanguageChoice::FromSystemLanguage(std::string_view system) {
    std::string code;
    // Lower-cased so that "PT-br" matches too; an empty text leaves the code empty and ends in
    // "en".
    for (char c : system.substr(0, 2)) code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only a two-letter code of its own counts: "esperanto" is no Spanish.
    const bool separated = system.size() == 2 || (system.size() > 2 && !std::isalpha(static_cast<unsigned char>(system[2])));
    if (separated && code == "es") return "es";
    if (separated && code == "pt") return "pt";
    return "en";
}

bool LanguageChoice::IsSupported(std::string_view code) {
    return std::find(SUPPORTED.begin(), SUPPORTED.end(), code) != SUPPORTED.end();
}

std::string LanguageChoice::StartupLanguage(std::string_view stored, std::string_view system) {
    if (IsSupported(stored)) return std::string(stored);
    return FromSystemLanguage(system);
}

}  // namespace ZQ::I18n
