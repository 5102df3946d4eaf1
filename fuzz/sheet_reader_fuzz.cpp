// The localisation sheet reader and the lookups over what it read: any text, however ragged, wide
// or badly quoted, is read in time and memory in proportion to its length, and every lookup answers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/log.h"
#include "i18n/language_manager.h"
#include "i18n/spreadsheet_reader.h"

using ZQ::I18n::LanguageManager;
using ZQ::I18n::SpreadsheetReader;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZQ::Core::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t rowCells = 0;
    for (const auto& row : SpreadsheetReader::Read(text, ',', false)) {
        for (std::size_t i = 0; i < row.size(); ++i) rowCells += row[i].size() > 0 ? 1 : 0;
    }
    std::size_t columnCells = 0;
    for (const auto& column : SpreadsheetReader::Read(text, ',', true)) {
        for (std::size_t i = 0; i < column.size(); ++i) columnCells += column[i].size() > 0 ? 1 : 0;
    }
    // Transposing moves cells; it neither makes nor loses one.
    if (rowCells != columnCells) __builtin_trap();

    if (!LanguageManager::LoadFromText(text)) return 0;
    const auto languages = LanguageManager::LoadedLanguages();
    const std::string key(text.substr(0, 64));
    for (int i = 0; i < static_cast<int>(languages.size()) && i < 8; ++i) {
        (void)LanguageManager::GetWord(i, key);
        (void)LanguageManager::GetWord(languages[static_cast<std::size_t>(i)], key);
        (void)LanguageManager::FormatPattern(LanguageManager::GetWord(i, "txt_fuzz"), {"a", "b"});
    }
    (void)LanguageManager::GetWordFormat(key, {"x"});
    return 0;
}
