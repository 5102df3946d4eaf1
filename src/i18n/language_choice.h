// Which language the game speaks: the player's own choice when there is one, otherwise the
// device's, where Spanish gives "es", Portuguese "pt" and every other language (or none) "en".
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ZQ::I18n {

class LanguageChoice {
public:
    static constexpr std::array<const char*, 3> SUPPORTED = {"pt", "es", "en"};

    // From a system language or locale text ("es", "pt-BR", "es_ES.UTF-8", "fr_FR", "", "C").
    static std::string FromSystemLanguage(std::string_view system);
    // The stored choice when it names a supported language, else the system's.
    static std::string StartupLanguage(std::string_view stored, std::string_view system);
    static bool IsSupported(std::string_view code);
};

}  // namespace ZQ::I18n
