/*
 * Keeps one process-wide table of texts and answers lookups by key. Load parses the sheet into
 * columns, maps each key to its row and picks a starting language; a lookup then crosses a
 * language's column with a key's row. Lookups and language changes go through Init first, which
 * loads the resource only while nothing is loaded. Listeners are raised after the state is
 * complete, so they can look texts up straight away.
 */
#include "i18n/language_manager.h"

#include <algorithm>
#include <cctype>

#include "core/log.h"
#include "core/resources.h"
#include "i18n/spreadsheet_reader.h"

namespace ZQ::I18n {

using Core::Log;

namespace {

struct LanguageState {
    std::string resourcesPath = "strings";
    // The sheet as read (one column per language after the keys) and each key's row in it: every
    // text is stored once, however wide or ragged the sheet.
    SpreadsheetReader::Table columns;
    // Rows count from the top of the sheet, the header included.
    std::unordered_map<std::string, std::size_t> dictionary;
    // Entry i belongs to sheet column i + 1, since column 0 holds the keys.
    std::vector<std::string> loadedLanguages;
    bool ready = false;
    std::string currentLanguage;
    // -1 while no language is loaded.
    int currentLanguageIndex = -1;
    Core::Event<> onLanguageChange;
};

LanguageState& State() {
    static LanguageState state;
    return state;
}

std::string Trim(std::string_view text) {
    auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isBlank);
    // The reverse search ends just past the last non-blank. In a text of blanks alone it falls
    // back to the start while begin stands at the end, so the result is empty.
    auto end = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    return begin < end ? std::string(begin, end) : std::string();
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Whole codes are compared, case included, and the list holds only two characters of each: under a
// "pt-BR" header, "pt" is found and "pt-BR" is not. The first of two equal codes wins.
int IndexOf(std::string_view languageCode) {
    auto& languages = State().loadedLanguages;
    auto it = std::find(languages.begin(), languages.end(), languageCode);
    return it == languages.end() ? -1 : static_cast<int>(it - languages.begin());
}

// Columns can differ in length, so a column or row out of range reads as an empty text.
std::string Cell(const SpreadsheetReader::Table& columns, std::size_t column, std::size_t row) {
    if (column >= columns.size() || row >= columns[column].size()) return {};
    return columns[column][row];
}

bool Load(std::string_view text) {
    auto columns = SpreadsheetReader::Read(text, ',', true);
    const std::size_t rows = columns.empty() ? 0 : columns[0].size();
    // Lines above the header are stepped over, but its first cell must be exactly "keys". Without
    // a header the function returns before touching the state, and the former texts stay.
    std::size_t headerRow = 0;
    while (headerRow < rows && columns[0][headerRow] != "keys") ++headerRow;
    if (headerRow == rows) {
        Log::Error("LanguageManager: invalid CSV format. Couldn't find \"keys\" column.");
        return false;
    }
    auto& state = State();
    state.dictionary.clear();
    // A reload starts the language list afresh, so indexes keep matching the columns.
    state.loadedLanguages.clear();
    // "pt-BR" is listed as "pt".
    for (std::size_t j = 1; j < columns.size(); ++j) state.loadedLanguages.push_back(Cell(columns, j, headerRow).substr(0, 2));
    // The header is a key like the others: "keys" looks up "pt-BR" in a column headed that way.
    for (std::size_t r = 0; r < rows; ++r) {
        const std::string& key = columns[0][r];
        // Lines whose key is empty or starts with "//" are notes in the sheet and cannot be looked
        // up.
        if (key.empty() || key.rfind("//", 0) == 0) continue;
        state.dictionary.emplace(key, r);  // the first line of a key wins
    }
    state.columns = std::move(columns);
    int pt = IndexOf("pt");
    // Portuguese when the sheet has it, else the first language. Each successful load does this
    // again, so a language chosen earlier has to be set anew.
    state.currentLanguageIndex = pt >= 0 ? pt : (state.loadedLanguages.empty() ? -1 : 0);
    state.currentLanguage = state.currentLanguageIndex >= 0 ? state.loadedLanguages[state.currentLanguageIndex] : "";
    // Must come before the event: a listener that looks a text up calls Init, which would
    // otherwise start another load.
    state.ready = true;
    state.onLanguageChange.Raise();
    return true;
}

void WarnMissingLanguage(std::string_view code) {
    Log::Warningf("LanguageManager: tried to access {} language but it is missing.", code);
}

void WarnMissingIndex(int index) {
    Log::Warningf("LanguageManager: tried to access index {} language but it is missing.", index);
}

}  // namespace

void LanguageManager::Init() {
    if (!State().ready) LoadDictionary();
}

void LanguageManager::LoadDictionary() {
    auto text = Core::Resources::LoadText(State().resourcesPath);
    if (!text) {
        Log::Errorf("LanguageManager: Couldn't find dictionary file at \"Resources/{}\".", State().resourcesPath);
        return;
    }
    Load(*text);
}

bool LanguageManager::LoadFromText(std::string_view text) {
    // Cleared first so that, when the text has no header, the next lookup loads the resource.
    State().ready = false;
    return Load(text);
}

// Raises no event. The resource path is kept, so the next lookup loads the same sheet again.
void LanguageManager::Reset() {
    auto& state = State();
    state.dictionary.clear();
    state.columns.clear();
    state.loadedLanguages.clear();
    state.ready = false;
    state.currentLanguage.clear();
    state.currentLanguageIndex = -1;
}

void LanguageManager::SetResourcesPath(std::string path) {
    Reset();
    State().resourcesPath = std::move(path);
}

bool LanguageManager::Ready() { return State().ready; }
const std::string& LanguageManager::CurrentLanguage() { return State().currentLanguage; }
int LanguageManager::CurrentLanguageIndex() { return State().currentLanguageIndex; }
const std::vector<std::string>& LanguageManager::LoadedLanguages() { return State().loadedLanguages; }

std::string LanguageManager::GetWord(std::string_view key) {
    // Needed before the current language is read, which is empty until a sheet is loaded.
    Init();
    return GetWord(std::string_view(State().currentLanguage), key);
}

std::string LanguageManager::GetWord(std::string_view languageCode, std::string_view key) {
    Init();
    // An empty key gives an empty text, while a key of blanks is trimmed to nothing and reported
    // as missing.
    if (key.empty()) return {};
    return Lookup(languageCode, Trim(key));
}

// A composite key is cut at each separator and its parts go back through GetWord; they hold no
// separator themselves, so this goes one level deep. Blanks around a part are dropped and blanks
// inside quotes stay, which is how ": " keeps its space.
std::string LanguageManager::Lookup(std::string_view languageCode, std::string_view key) {
    if (key.find(COMPOSITE_SEPARATOR) != std::string_view::npos) {
        std::string joined;
        std::size_t start = 0;
        while (true) {
            auto at = key.find(COMPOSITE_SEPARATOR, start);
            std::string part = Trim(key.substr(start, at == std::string_view::npos ? at : at - start));
            // A single quote character is its own front and back; the length check keeps it from
            // being cut as a literal.
            if (part.size() >= 2 && part.front() == '"' && part.back() == '"') joined += part.substr(1, part.size() - 2);
            else joined += GetWord(languageCode, part);
            if (at == std::string_view::npos) return joined;
            // 3 is the length of "<&>".
            start = at + 3;
        }
    }
    int index = IndexOf(languageCode);
    if (index < 0) {
        WarnMissingLanguage(languageCode);
        return "[" + Upper(languageCode) + " missing]";
    }
    // Checked here so that the missing text names the language code; the overload by index would
    // name the index.
    if (State().dictionary.count(std::string(key))) return GetWord(index, key);
    return fmt::format("[{} key \"{}\" missing]", Upper(languageCode), key);
}

// Takes the key as it stands: unlike the overload by code, it neither trims blanks nor splits at
// "<&>".
std::string LanguageManager::GetWord(int languageIndex, std::string_view key) {
    Init();
    auto& state = State();
    if (languageIndex < 0 || languageIndex >= static_cast<int>(state.loadedLanguages.size())) {
        WarnMissingIndex(languageIndex);
        return fmt::format("[lang. index {} missing]", languageIndex);
    }
    auto it = state.dictionary.find(std::string(key));
    if (it == state.dictionary.end()) return fmt::format("[lang. index {} key \"{}\" missing]", languageIndex, key);
    // The + 1 skips the key column. A key without a cell in this language gives an empty text.
    return Cell(state.columns, static_cast<std::size_t>(languageIndex) + 1, it->second);
}

std::string LanguageManager::GetWordFormat(std::string_view key, const std::vector<std::string>& args) {
    return FormatPattern(GetWord(key), args);
}

// One pass from left to right. "{0} pts {a} {7}" with the single argument "5" gives "5 pts {a}
// {7}", with a warning for {7} only, since {a} is no placeholder.
std::string LanguageManager::FormatPattern(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        auto close = c == '{' ? pattern.find('}', i) : std::string_view::npos;
        std::string_view inside = close == std::string_view::npos ? "" : pattern.substr(i + 1, close - i - 1);
        // Three digits at most, so stoul cannot overflow; anything longer is plain text.
        bool digits = !inside.empty() && inside.size() < 4 &&
                      std::all_of(inside.begin(), inside.end(), [](char d) { return d >= '0' && d <= '9'; });
        std::size_t index = digits ? std::stoul(std::string(inside)) : args.size();
        if (digits && index < args.size()) {
            // The argument goes straight to the output, so braces inside it are not read as
            // placeholders.
            out += args[index];
            i = close;
        } else {
            if (digits) Log::Warningf("LanguageManager: no argument for {{{}}} in \"{}\"", inside, pattern);
            out += c;
        }
    }
    return out;
}

// An unknown code only warns and leaves the language as it was. Choosing the current language
// again still raises the event.
void LanguageManager::SetLanguage(std::string_view languageCode) {
    Init();
    int index = IndexOf(languageCode);
    if (index < 0) return WarnMissingLanguage(languageCode);
    State().currentLanguage = std::string(languageCode);
    State().currentLanguageIndex = index;
    State().onLanguageChange.Raise();
}

void LanguageManager::SetLanguage(int languageIndex) {
    Init();
    auto& state = State();
    if (languageIndex < 0 || languageIndex >= static_cast<int>(state.loadedLanguages.size())) {
        return WarnMissingIndex(languageIndex);
    }
    state.currentLanguage = state.loadedLanguages[languageIndex];
    state.currentLanguageIndex = languageIndex;
    state.onLanguageChange.Raise();
}

Core::SubscriptionId LanguageManager::RegisterLangChangeEvent(std::function<void()> action) {
    auto id = State().onLanguageChange.Add(action);
    // Only the new listener is called. One added before the sheet is loaded hears of it through
    // the event that Load raises.
    if (State().ready && action) action();
    return id;
}

void LanguageManager::UnregisterLangChangeEvent(Core::SubscriptionId id) { State().onLanguageChange.Remove(id); }

}  // namespace ZQ::I18n
