/*
 * Parses marked-up strings and compares either the runs, each a piece of text with its bold,
 * italic and colour, or the plain text they join to. A recognised tag disappears and changes the
 * style of what follows, while other markup stays as letters. The last case checks upper case,
 * alone and on a label.
 */
#include <gtest/gtest.h>

#include "platform/rich_text.h"
#include "platform/ui_text.h"

using namespace ZQ::Platform;

namespace {

TEST(RichTextTest, StylesAndColoursSplitTheRuns) {
    // Touching tags, as in the closing and opening colour near the end, leave no empty run between
    // them, hence six runs.
    RichText r = ParseRichText("a <b>bold <i>both</i></b> <color=#FF8000>orange</color><color=blue>!</color>");
    ASSERT_EQ(r.runs.size(), 6u);
    EXPECT_EQ(r.runs[0], (TextRun{"a ", false, false, std::nullopt}));
    EXPECT_EQ(r.runs[1], (TextRun{"bold ", true, false, std::nullopt}));
    EXPECT_EQ(r.runs[2], (TextRun{"both", true, true, std::nullopt}));
    EXPECT_EQ(r.runs[3], (TextRun{" ", false, false, std::nullopt}));
    EXPECT_EQ(r.runs[4], (TextRun{"orange", false, false, Color::Rgb(0xff8000)}));
    EXPECT_EQ(r.runs[5], (TextRun{"!", false, false, Color::Rgb(0x0000ff)}));
    EXPECT_FALSE(r.centered);
}

TEST(RichTextTest, NestedColoursRestoreTheOuterOne) {
    RichText r = ParseRichText("<color=red>r<color=#00ff00>g</color>r</color>x");
    ASSERT_EQ(r.runs.size(), 4u);
    EXPECT_EQ(r.runs[0].color, Color::Rgb(0xff0000));
    EXPECT_EQ(r.runs[1].color, Color::Rgb(0x00ff00));
    // Closing green goes back to red, not to no colour. Only the last closing tag leaves the
    // colour unset.
    EXPECT_EQ(r.runs[2].color, Color::Rgb(0xff0000));
    EXPECT_EQ(r.runs[3].color, std::nullopt);
}

TEST(RichTextTest, AlignCenterMarksTheText) {
    RichText r = ParseRichText("<align=center>mid</align>");
    EXPECT_TRUE(r.centered);
    EXPECT_EQ(r.Plain(), "mid");
}

TEST(RichTextTest, BrokenOrUnknownTagsStayAsText) {
    // A refused opening tag leaves its closing tag as text too. In the doubled case the unfinished
    // bold stays as letters while the italic inside it still works.
    const std::pair<const char*, const char*> cases[] = {
        {"<u>under</u>", "<u>under</u>"},
        {"a < b", "a < b"},
        {"open <b", "open <b"},
        {"</b>stray", "</b>stray"},
        {"<color=#12345>x</color>", "<color=#12345>x</color>"},
        {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>"},
        {"<color=nope>x</color>", "<color=nope>x</color>"},
        {"<b<i>x</i>", "<bx"},
        {"<>", "<>"},
        {"<b>unclosed", "unclosed"},
        {"", ""},
    };
    for (auto [in, plain] : cases) EXPECT_EQ(ParseRichText(in).Plain(), plain) << in;
}

TEST(RichTextTest, UpperCaseCoversPortugueseLetters) {
    EXPECT_EQ(ToUpperUtf8("mão de ferro, é você"), "MÃO DE FERRO, É VOCÊ");
    UIText t("T", "<b>truco</b>!");
    t.upperCase = true;
    // The tags are taken out and only the visible letters are raised.
    EXPECT_EQ(t.DisplayedText(), "TRUCO!");
}

}  // namespace
