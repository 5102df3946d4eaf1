// The chat's word filter: whole words only, whatever their letter case and accents, masked as ***;
// the lists are read from files and read again when one changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/chat_filter.h"

namespace ZQ::Server {
namespace {

// Each case is masked against the same four words, and the pairs mark where a word ends: "cu" is
// masked alone but not inside "cuidado", and a digit continues a word ("idiota123") while a hyphen
// ends it ("a-idiota-b").
TEST(ChatFilter, ListedWordsAreMaskedWholeWhateverTheirCaseAndAccents) {
    ChatFilter filter({"/nonexistent"});
    // Only four of these lines count: the # line and the blank line add nothing, and the spaces
    // after "mierda" must be dropped or "¡MIÉRDA!" would not match.
    filter.SetWords("# a comment\nidiota\nmierda  \nfuck\ncu\n\n");
    EXPECT_EQ(filter.Words(), 4u);
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"que idiota", "que ***"},
        {"IDIOTA!", "***!"},
        {"Idióta, sério?", "***, sério?"},
        {"¡MIÉRDA!", "¡***!"},
        {"fuck fuck", "*** ***"},
        {"cuidado com o cu", "cuidado com o ***"},
        {"idiotas", "idiotas"},
        {"superidiota", "superidiota"},
        {"fucking", "fucking"},
        {"a-idiota-b", "a-***-b"},
        {"idiota123", "idiota123"},
        {"boa jogada", "boa jogada"},
        {"", ""},
        {"日本語 idiota", "日本語 ***"},
    };
    for (const auto& c : cases) EXPECT_EQ(filter.Mask(c.text), c.shown) << c.text;
}

TEST(ChatFilter, FoldingLowersAndDropsTheAccentsOfPortugueseSpanishAndEnglish) {
    EXPECT_EQ(ChatFilter::Fold("ÁÀÂÃÄ ÉÊ Í ÓÔÕ ÚÜ Ç Ñ"), "aaaaa ee i ooo uu c n");
    EXPECT_EQ(ChatFilter::Fold("São João, ¿qué?"), "sao joao, ¿que?");
    // ß folds to a single s, not to two.
    EXPECT_EQ(ChatFilter::Fold("Łódź ß"), "lodz s");
}

TEST(ChatFilter, TheListsAreTheFilesAndAChangedFileIsReadAgain) {
    const auto path = std::filesystem::path(::testing::TempDir()) / ("chat-filter-" + std::to_string(::getpid()) + ".txt");
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // closed before the filter reads it.
    std::ofstream(path) << "bobo\n";
    ChatFilter filter({path.string()});
    EXPECT_EQ(filter.Mask("seu bobo"), "seu ***");
    EXPECT_EQ(filter.Mask("seu tonto"), "seu tonto");
    EXPECT_FALSE(filter.Refresh()) << "nothing changed";
    std::ofstream(path) << "bobo\ntonto\n";
    // Both writes can fall within one tick of the file clock, so the time is pushed two seconds on
    // to make the change visible.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
    EXPECT_TRUE(filter.Refresh());
    EXPECT_EQ(filter.Mask("seu tonto"), "seu ***");
    std::filesystem::remove(path);
}

TEST(ChatFilter, TheGamesOwnListsCoverItsThreeLanguages) {
    ChatFilter filter;
    EXPECT_GT(filter.Words(), 30u);
    // One word per language, in mixed case; the whole text must become the mask.
    for (const char* word : {"Merda", "GILIPOLLAS", "shit"}) EXPECT_EQ(filter.Mask(word), ChatFilter::MASK) << word;
}

}  // namespace
}  // namespace ZQ::Server
