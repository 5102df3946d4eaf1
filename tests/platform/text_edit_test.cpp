/*
 * Edits UTF-8 text through TextEdit and checks that letters of two bytes are never split, then
 * that an input field shows its text or dots. Limits and CharCount go by characters, while Caret
 * and the result of Insert go by bytes.
 */
#include <gtest/gtest.h>

#include "platform/text_edit.h"
#include "platform/ui_input_field.h"

using namespace ZQ::Platform;

namespace {

TEST(TextEditTest, EditsAtTheCaretOnWholeCharacters) {
    TextEdit e;
    e.Insert("João");
    EXPECT_EQ(e.CharCount(), 4u);
    e.Left();  // before "o"
    e.Left();  // before "ã" (two bytes)
    // J and o take one byte each, so the caret before the third letter is at byte 2.
    EXPECT_EQ(e.Caret(), 2u);
    EXPECT_TRUE(e.Delete());
    EXPECT_EQ(e.Text(), "Joo");
    e.End();
    EXPECT_TRUE(e.Backspace());
    EXPECT_TRUE(e.Backspace());
    EXPECT_EQ(e.Text(), "J");
    e.Home();
    EXPECT_FALSE(e.Backspace()) << "nothing before the start";
    e.End();
    EXPECT_FALSE(e.Delete()) << "nothing after the end";
    e.Insert("é");
    e.Backspace();
    EXPECT_EQ(e.Text(), "J") << "one backspace removes a whole two-byte letter";
}

TEST(TextEditTest, LimitCountsCharactersAndCutsPastesThatDoNotFit) {
    TextEdit e(5);
    // Six characters are offered and five fit. The result is their size in bytes: 7, as two of
    // them take two.
    EXPECT_EQ(e.Insert("ação!!"), std::string("ação!").size());
    EXPECT_EQ(e.Text(), "ação!");
    EXPECT_EQ(e.Insert("x"), 0u);
    e.Home();
    // Does nothing at the start; the next two calls step over the a and remove it.
    e.Backspace();
    e.Right();
    e.Backspace();
    EXPECT_EQ(e.Text(), "ção!");
    e.Insert("ab");
    EXPECT_EQ(e.Text(), "ação!") << "only one character fitted, at the caret";
}

TEST(TextEditTest, PastedLineBreaksAndBrokenBytesAreCleaned) {
    TextEdit e;
    e.Insert("one\r\ntwo\tthree");
    EXPECT_EQ(e.Text(), "one two three");
    e.SetText(std::string("ok") + char(0xC3));  // a cut-off two-byte character
    EXPECT_EQ(e.Text(), "ok");
    EXPECT_EQ(e.Caret(), 2u);
    // A limit of 0 means no limit, and true lets line breaks through.
    TextEdit multi(0, true);
    multi.Insert("a\nb");
    EXPECT_EQ(multi.Text(), "a\nb");
}

TEST(InputFieldTest, AMaskedFieldShowsADotPerCharacterAndKeepsTheText) {
    UIInputField field("Password", "type it");
    auto* shown = dynamic_cast<UIText*>(field.Find("Text"));
    ASSERT_NE(shown, nullptr);
    field.SetText("pão1");
    // The shown text follows the field only on Update, so one comes before each check.
    field.Update(0);
    EXPECT_EQ(shown->Text(), "pão1");
    field.masked = true;
    field.Update(0);
    EXPECT_EQ(shown->Text(), "\u2022\u2022\u2022\u2022");
    EXPECT_EQ(field.Text(), "pão1");
    field.SetText("");
    field.Update(0);
    EXPECT_EQ(shown->Text(), "type it");  // the placeholder is never masked
}

}  // namespace
