// Lookups in the sheet: header and language choice, missing markers, comments, repeated keys,
// composite keys, formats and the language-change listeners.
#include "i18n/language_manager.h"
#include "i18n/language_choice.h"

#include <gtest/gtest.h>

#include "core/log.h"

using ZQ::Core::LogCapture;
using ZQ::Core::LogLevel;
using ZQ::I18n::LanguageManager;

namespace {

// The manager is static, so its state outlives a test. Each test starts from a reset, and the
// resource path is put back afterwards because one test points it at a sheet that does not exist.
class LanguageManagerTest : public ::testing::Test {
protected:
    void SetUp() override { LanguageManager::Reset(); }
    void TearDown() override {
        LanguageManager::SetResourcesPath("strings");
    }
};

// Each line sets up one rule: a comment, the header, a plain text, quoted cells holding commas, a
// commented-out key, a repeat of txt_hello, an empty key, placeholders, and doubled quotes.
// Changing a line alters what several tests expect.
const char* SHEET =
    "// texts of the test\n"
    "keys,pt-BR,en-US,es\n"
    "txt_hello,Olá,Hello,Hola\n"
    "txt_name,\"Nome, apelido\",\"Name, nickname\",\"Nombre, apodo\"\n"
    "// txt_hidden,x,y,z\n"
    "txt_hello,Oi,Hi,Ey\n"
    ",orphan,orphan,orphan\n"
    "txt_score,{0} a {1},{0} to {1},{0} a {1}\n"
    "txt_quote,\"Diga \"\"truco\"\"\",\"Say \"\"truco\"\"\",\"Di \"\"truco\"\"\"\n";

TEST_F(LanguageManagerTest, TheHeaderNamesTheLanguagesAndPortugueseComesFirst) {
    ASSERT_TRUE(LanguageManager::LoadFromText(SHEET));
    // Region parts are cut from the header, so pt-BR is looked up as pt.
    EXPECT_EQ(LanguageManager::LoadedLanguages(), (std::vector<std::string>{"pt", "en", "es"}));
    EXPECT_EQ(LanguageManager::CurrentLanguage(), "pt");
    EXPECT_EQ(LanguageManager::CurrentLanguageIndex(), 0);
    EXPECT_EQ(LanguageManager::GetWord("txt_name"), "Nome, apelido");
    // Spaces and tabs around a key are trimmed before the lookup.
    EXPECT_EQ(LanguageManager::GetWord("es", "  txt_name\t"), "Nombre, apodo");
    // The outer quotes of the cell are removed but the doubled ones inside stay doubled.
    EXPECT_EQ(LanguageManager::GetWord(1, "txt_quote"), "Say \"\"truco\"\"");

    // A second load replaces the first sheet whole: pt is gone from the list and en, now in the
    // first column, becomes current.
    ASSERT_TRUE(LanguageManager::LoadFromText("keys,en,es\ntxt_hello,Hello,Hola\n"));
    EXPECT_EQ(LanguageManager::CurrentLanguage(), "en");
    EXPECT_EQ(LanguageManager::LoadedLanguages(), (std::vector<std::string>{"en", "es"}));
}

TEST_F(LanguageManagerTest, CommentsEmptyKeysAndRepeatsAreIgnored) {
    ASSERT_TRUE(LanguageManager::LoadFromText(SHEET));
    EXPECT_EQ(LanguageManager::GetWord("txt_hello"), "Olá");  // the first occurrence wins
    // The commented line adds no key, so asking for its text gives the usual missing marker, which
    // carries the current language in capitals.
    EXPECT_EQ(LanguageManager::GetWord("// txt_hidden"), "[PT key \"// txt_hidden\" missing]");
    // An empty key gives an empty text, neither a marker nor the orphan cells of the line without
    // a key.
    EXPECT_EQ(LanguageManager::GetWord(""), "");
}

TEST_F(LanguageManagerTest, MissingTextsGiveMarkers) {
    ASSERT_TRUE(LanguageManager::LoadFromText(SHEET));
    LogCapture log;
    EXPECT_EQ(LanguageManager::GetWord("txt_absent"), "[PT key \"txt_absent\" missing]");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);  // a missing key is shown, not logged
    // An unknown language is reported before the key matters: txt_hello exists, yet the marker
    // names only the language.
    EXPECT_EQ(LanguageManager::GetWord("fr", "txt_hello"), "[FR missing]");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "LanguageManager: tried to access fr language but it is missing."));
    // Three languages have indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(LanguageManager::GetWord(3, "txt_hello"), "[lang. index 3 missing]");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "LanguageManager: tried to access index 3 language but it is missing."));
    // The index is valid here and only the key is missing, so the marker names both, in the index
    // form and not with a language code.
    EXPECT_EQ(LanguageManager::GetWord(2, "txt_absent"), "[lang. index 2 key \"txt_absent\" missing]");
}

TEST_F(LanguageManagerTest, CompositeKeysJoinTextsAndLiterals) {
    ASSERT_TRUE(LanguageManager::LoadFromText(SHEET));
    // The parts are split at <&> and trimmed, while a quoted part is taken literally and keeps its
    // inner space: Olá, then a colon and space, then the name.
    EXPECT_EQ(LanguageManager::GetWord(" txt_hello <&> \": \" <&> txt_name "), "Olá: Nome, apelido");
    EXPECT_EQ(LanguageManager::GetWord("en", "txt_hello<&>\"!\""), "Hello!");
    // A missing part leaves its marker in place and the other parts are still joined.
    EXPECT_EQ(LanguageManager::GetWord("txt_hello<&>txt_nope"), "Olá[PT key \"txt_nope\" missing]");
}

TEST_F(LanguageManagerTest, FormatsFillNumberedPlaceholders) {
    ASSERT_TRUE(LanguageManager::LoadFromText(SHEET));
    EXPECT_EQ(LanguageManager::GetWordFormatArgs("txt_score", 12, 7), "12 a 7");
    LanguageManager::SetLanguage("en");
    EXPECT_EQ(LanguageManager::GetWordFormat("txt_score", {"A", "B"}), "A to B");
    // Placeholders go by number and not by position, so b comes before a. Doubled braces come out
    // as single ones, and a brace without a number in it is left as it stands.
    EXPECT_EQ(LanguageManager::FormatPattern("{1}{0} {{0}} {x} {", {"a", "b"}), "ba {0} {x} {");
    LogCapture log;
    // With one argument only {0} can be filled; {2} stays in the text and is named in a warning.
    // Markup tags pass through untouched.
    EXPECT_EQ(LanguageManager::FormatPattern("<color=red>{0}</color> {2}", {"x"}), "<color=red>x</color> {2}");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "{2}"));
}

TEST_F(LanguageManagerTest, LanguageChangesReachTheListeners) {
    int calls = 0;
    auto id = LanguageManager::RegisterLangChangeEvent([&] { ++calls; });
    EXPECT_EQ(calls, 0);  // not loaded yet: nothing to show
    ASSERT_TRUE(LanguageManager::LoadFromText(SHEET));
    EXPECT_EQ(calls, 1);  // a label made before the sheet loads is translated when it does
    LanguageManager::SetLanguage("es");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(LanguageManager::GetWord("txt_hello"), "Hola");
    LogCapture log;
    // An unknown code, an index past the end and a negative one are each refused: one warning
    // apiece, no call to the listener, and es stays current.
    LanguageManager::SetLanguage("de");
    LanguageManager::SetLanguage(5);
    LanguageManager::SetLanguage(-1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(LanguageManager::CurrentLanguage(), "es");
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    LanguageManager::SetLanguage(1);
    EXPECT_EQ(LanguageManager::CurrentLanguage(), "en");
    int late = 0;
    auto lateId = LanguageManager::RegisterLangChangeEvent([&] { ++late; });
    EXPECT_EQ(late, 1);  // registered after loading: called at once
    LanguageManager::UnregisterLangChangeEvent(id);
    LanguageManager::SetLanguage("pt");
    // The third call came from SetLanguage(1) above. The change to pt reaches only the later
    // listener, which goes from 1 to 2.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(late, 2);
    // The callback refers to a local of this test and the manager is static, so it must be removed
    // before the test returns.
    LanguageManager::UnregisterLangChangeEvent(lateId);
}

// Texts are kept once however wide the sheet: a ragged line of many cells under many keys neither
// copies a cell per key and column nor loses the texts of the others.
TEST_F(LanguageManagerTest, AWideLineCostsOnlyItsOwnCells) {
    // A full grid would need 1000 * 200000 = 200 million cells, while the sheet holds about 200
    // thousand of its own.
    constexpr int KEYS = 1000, WIDE = 200000;
    std::string sheet = "keys,pt-BR,es,en\n";
    for (int i = 0; i < KEYS; ++i) sheet += "txt_k" + std::to_string(i) + ",p" + std::to_string(i) + ",s,e\n";
    // 200000 commas after the key make 200000 cells, all empty but the last, so the text sits at
    // index 199999, which is WIDE - 1.
    sheet += "txt_wide" + std::string(WIDE, ',') + "far\n";
    ASSERT_TRUE(LanguageManager::LoadFromText(sheet));
    // The widest line sets the number of languages, though the header names three.
    EXPECT_EQ(LanguageManager::LoadedLanguages().size(), static_cast<std::size_t>(WIDE));
    EXPECT_EQ(LanguageManager::GetWord("pt", "txt_k999"), "p999");
    EXPECT_EQ(LanguageManager::GetWord("en", "txt_k0"), "e");
    // An empty cell is a text, so it gives an empty string and no marker.
    EXPECT_EQ(LanguageManager::GetWord("pt", "txt_wide"), "");
    EXPECT_EQ(LanguageManager::GetWord(WIDE - 1, "txt_wide"), "far");
    // The line of txt_k5 ends long before this column. Its key exists, so the absent cell reads as
    // empty and not as missing.
    EXPECT_EQ(LanguageManager::GetWord(WIDE - 1, "txt_k5"), "");
}

TEST_F(LanguageManagerTest, AMissingSheetOrHeaderIsReportedAndRetried) {
    LogCapture log;
    LanguageManager::SetResourcesPath("no such sheet");
    // The lookup itself tries to load the sheet. When that fails it still returns a marker in
    // brackets, so only the first character is checked.
    EXPECT_EQ(LanguageManager::GetWord("txt_hello").front(), '[');
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "LanguageManager: Couldn't find dictionary file at \"Resources/no such sheet\"."));
    EXPECT_FALSE(LanguageManager::Ready());
    // The first header cell must be keys; key is refused and the manager stays not ready, which
    // lets a later lookup try again.
    EXPECT_FALSE(LanguageManager::LoadFromText("key,pt\ntxt_hello,Olá\n"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LanguageManager: invalid CSV format. Couldn't find \"keys\" column."));
    EXPECT_FALSE(LanguageManager::Ready());
    // The real sheet loads on the next lookup.
    LanguageManager::SetResourcesPath("strings");
    // The header row can be looked up like any other, and its cell in the en column is the code
    // itself.
    EXPECT_EQ(LanguageManager::GetWord("en", "keys"), "en");
    EXPECT_TRUE(LanguageManager::Ready());
}

}  // namespace

namespace {

using ZQ::I18n::LanguageChoice;

struct LocaleCase {
    const char* system;
    const char* language;
};

TEST(LanguageChoiceTest, TheDeviceLanguageTable) {
    // Only the language part counts, whatever its case and whether an underscore, a hyphen or
    // nothing follows. It must match whole: esperanto begins with es but gives en, as do an empty
    // locale, C, POSIX and languages the game lacks.
    const LocaleCase cases[] = {{"es", "es"}, {"es_ES", "es"}, {"es_ES.UTF-8", "es"}, {"es-419", "es"}, {"pt", "pt"},
                                {"pt_BR", "pt"}, {"pt-PT", "pt"}, {"en_US", "en"}, {"fr_FR", "en"}, {"", "en"},
                                {"C", "en"}, {"POSIX", "en"}, {"esperanto", "en"}, {"PT_br", "pt"}};
    for (const auto& c : cases) EXPECT_EQ(LanguageChoice::FromSystemLanguage(c.system), c.language) << c.system;
}

TEST(LanguageChoiceTest, ThePlayersChoiceWinsWhenItIsALanguageOfTheGame) {
    // The first argument is the player's choice and the second the device's locale. The choice
    // wins even when the two differ.
    EXPECT_EQ(LanguageChoice::StartupLanguage("es", "pt"), "es");
    EXPECT_EQ(LanguageChoice::StartupLanguage("en", "es_ES"), "en");
    // With no choice made, or with one the game does not have such as fr, the device's locale
    // decides.
    EXPECT_EQ(LanguageChoice::StartupLanguage("", "pt_BR"), "pt");
    EXPECT_EQ(LanguageChoice::StartupLanguage("fr", "es"), "es");
}

}  // namespace
