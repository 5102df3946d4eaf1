// The table's player-visible texts, always looked up by their localisation key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "i18n/language_manager.h"

namespace ZQ::Table {

inline std::string Txt(std::string_view key) { return I18n::LanguageManager::GetWord(key); }
inline std::string TxtFormat(std::string_view key, const std::vector<std::string>& args) {
    return I18n::LanguageManager::GetWordFormat(key, args);
}

}  // namespace ZQ::Table
