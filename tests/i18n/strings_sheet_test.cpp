// The game's own sheet: every text key written in the source tree has a non-empty text in
// Portuguese, Spanish and English, and the translations keep the placeholders and rich-text tags
// of one another.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <unistd.h>

#include "core/build_tree.h"
#include "i18n/language_manager.h"
#include "i18n/spreadsheet_reader.h"

using ZQ::I18n::LanguageManager;

namespace {

// Keys that the code completes at run time, with every completion it can make.
const std::map<std::string, std::vector<std::string>> COMPLETIONS = {
    {"txt_lobby_rooms-", {"clean", "dirty"}},
    {"txt_report_reason_", {"abuse", "cheating", "spam", "name", "other"}},
    {"txt_minigame_signals_result_", {"excelent", "good", "bad"}},
    {"txt_rules_set-point_", {"paulista", "mineiro"}},
    {"txt_rules_page-", {"1_paulista", "2_paulista", "3_paulista", "4_paulista", "5_paulista", "1_mineiro", "2_mineiro",
                         "3_mineiro", "4_mineiro", "5_mineiro"}},
    {"txt_rules_title-", {"1", "2", "3", "4", "5"}},
    {"txt_rules_title-{0}", {"1", "2", "3", "4", "5"}},
    {"txt_account_answer_", {"Accept", "Decline", "Raise"}},
    {"txt_style_", {"steady", "bluffer", "cautious", "hothead", "gambler", "rock", "trickster", "quiet", "steady_about", "bluffer_about",
                    "cautious_about", "hothead_about", "gambler_about", "rock_about", "trickster_about", "quiet_about"}},
};

// Gathers the text keys written under root. The set folds repeats, so a key used in twenty places
// is checked once, and the keys come back sorted.
std::set<std::string> KeysIn(const std::filesystem::path& root) {
    std::set<std::string> keys;
    // An underscore is a word character, so \b refuses the txt_ inside my_txt_field. Braces and
    // hyphens belong to a key, which takes "txt_rules_title-{0}" whole and stops at the full stop
    // after it.
    const std::regex key(R"(\btxt_[A-Za-z0-9_{}-]+)");
    // The iterator does not enter linked directories by default, and keys below such a link would
    // go unchecked.
    for (auto& entry : std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::follow_directory_symlink)) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The regex iterators point into this string, so it needs a name and must outlive the
        // loop.
        std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), key), end; it != end; ++it) keys.insert(it->str());
    }
    return keys;
}

// Without the environment variable the path is relative, so the test then depends on the directory
// it is run from.
std::filesystem::path SheetPath() {
    const char* assets = std::getenv("QUILLO_ASSETS");
    return std::filesystem::path(assets ? assets : "assets") / "strings.csv";
}

// A multiset ignores order but keeps counts: "{0} {1}" equals "{1} {0}", while "{0} {0}" differs
// from "{0}". A translation may reorder its placeholders but not drop or repeat one.
std::multiset<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::multiset<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) found.insert(it->str());
    return found;
}

class StringsSheetTest : public ::testing::Test {
protected:
    // The path must be set before Init reads from it. A fatal failure here keeps the test body
    // from running, so a sheet that does not load gives one failure instead of one for each key.
    void SetUp() override {
        LanguageManager::SetResourcesPath("strings");
        LanguageManager::Init();
        ASSERT_TRUE(LanguageManager::Ready());
    }
    // A text that is empty or begins with '[' counts as missing, so no real translation may begin
    // with a bracket. The empty check comes first because front() needs a character. foundAs is
    // the key as the source writes it, which is what to search for when a completed key fails.
    static void ExpectTranslated(const std::string& key, const std::string& foundAs) {
        for (const char* language : {"pt", "es", "en"}) {
            std::string text = LanguageManager::GetWord(language, key);
            EXPECT_FALSE(text.empty() || text.front() == '[') << key << " in " << language << " (from " << foundAs << ")";
        }
    }
};

TEST_F(StringsSheetTest, TheSheetHasTheThreeLanguages) {
    // The vectors compare in order, so Portuguese must also be the first language.
    EXPECT_EQ(LanguageManager::LoadedLanguages(), (std::vector<std::string>{"pt", "es", "en"}));
    EXPECT_EQ(LanguageManager::CurrentLanguage(), "pt");
}

TEST_F(StringsSheetTest, EveryKeyInTheSourceTreeIsTranslated) {
    auto keys = KeysIn(ZQ::Core::BuildTree::Path("source") / "src");
    for (const auto& key : keys) {
        auto completion = COMPLETIONS.find(key);
        if (completion != COMPLETIONS.end()) {
            // "txt_rules_title-{0}" is cut at the brace to "txt_rules_title-", and the suffix "1"
            // makes "txt_rules_title-1". A key without a brace is kept whole, since substr accepts
            // npos as a length.
            std::string stem = key.substr(0, key.find('{'));
            for (const auto& suffix : completion->second) ExpectTranslated(stem + suffix, key);
            continue;
        }
        // back() has a character to read, because the pattern needs at least one after txt_. A new
        // unfinished key fails until it is added to COMPLETIONS.
        bool looksLikePrefix = key.back() == '-' || key.back() == '_' || key.find('{') != std::string::npos;
        EXPECT_FALSE(looksLikePrefix) << key << " is completed at run time: list its completions in this test";
        if (!looksLikePrefix) ExpectTranslated(key, key);
    }
}

// The sheet is read by columns, so a line with fewer cells than the header (a one-cell "// section"
// comment, say) shifts every text below it onto the wrong key.
TEST_F(StringsSheetTest, EveryLineHasACellForEveryLanguage) {
    std::ifstream in(SheetPath());
    std::stringstream text;
    text << in.rdbuf();
    auto rows = ZQ::I18n::SpreadsheetReader::Read(text.str(), ',', false);
    // A sheet with only its header would otherwise pass with nothing compared.
    ASSERT_GT(rows.size(), 1u);
    const std::size_t width = rows.front().size();
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // A blank line has no cells and is allowed. Skipping it also protects front() in the
        // message below.
        if (rows[i].empty()) continue;
        // A trailing separator adds no cell, so "key,a,b," counts three cells and fails under a
        // four-column header. The number printed counts rows, so it falls behind the file's own
        // lines after a quoted cell that spans several.
        EXPECT_EQ(rows[i].size(), width) << "line " << i + 1 << ": " << rows[i].front();
    }
}

// The scan itself: keys in strings and comments of .h and .cpp files, completions included.
TEST_F(StringsSheetTest, TheScanFindsKeysWhereverTheyAreWritten) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("quillo-scan-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "deep");
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the scan.
    std::ofstream(dir / "deep" / "a.cpp") << "Show(\"txt_lobby_join-room\"); Word(\"txt_lobby_rooms-\" + d);\n";
    std::ofstream(dir / "b.h") << "// see txt_rules_title-{0}. Not a key: my_txt_field\n";
    std::ofstream(dir / "c.txt") << "txt_not_code\n";
    // EXPECT rather than ASSERT, so the directory is removed even when the sets differ.
    EXPECT_EQ(KeysIn(dir), (std::set<std::string>{"txt_lobby_join-room", "txt_lobby_rooms-", "txt_rules_title-{0}"}));
    std::filesystem::remove_all(dir);
}

// A translation that loses "{1}" or a "<b>" breaks the screen that formats it.
TEST_F(StringsSheetTest, TranslationsKeepPlaceholdersAndTags) {
    std::ifstream in(SheetPath());
    ASSERT_TRUE(in);
    const std::regex placeholder(R"(\{[A-Za-z0-9-]+\})");
    // The value after '=' is part of the match, so a translation that changes a colour fails as
    // well as one that drops the tag.
    const std::regex tag(R"(</?[A-Za-z]+(=[^>]*)?>)");
    std::string line;
    int checked = 0;
    // Plain lines are enough here, since only the key before the first comma is taken from them
    // and the texts come from LanguageManager. The later lines of a quoted cell are dropped by the
    // prefix check.
    while (std::getline(in, line)) {
        std::string key = line.substr(0, line.find(','));
        if (key.rfind("txt_", 0) != 0) continue;
        std::string pt = LanguageManager::GetWord("pt", key);
        for (const char* language : {"es", "en"}) {
            std::string other = LanguageManager::GetWord(language, key);
            EXPECT_EQ(Matches(pt, placeholder), Matches(other, placeholder)) << key << " in " << language;
            EXPECT_EQ(Matches(pt, tag), Matches(other, tag)) << key << " in " << language;
        }
        ++checked;
    }
    // Guards against a pass in which hardly any key was recognised.
    EXPECT_GT(checked, 50);
}

}  // namespace
