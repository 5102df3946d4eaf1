/*
 * Checks that a LocalizedText component keeps its label in step with LanguageManager, and that the
 * debug aid can switch languages. The label's first text serves as the key, and loading a sheet or
 * changing language rewrites the label through the component. LanguageManager is global, so the
 * fixture resets it around each case.
 */
#include <gtest/gtest.h>

#include "i18n/language_manager.h"
#include "platform/localized_text_debug.h"

using namespace ZQ::Platform;
using ZQ::I18n::LanguageManager;

namespace {

const char* SHEET =
    "keys,pt-BR,es,en\n"
    "txt_menu_play,jogar,jugar,play\n"
    "txt_menu_hand,mão,mano,hand\n";

class LocalizedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageManager::Reset();
        // A path that leads to no sheet, so translations come only from the text a case loads
        // itself.
        LanguageManager::SetResourcesPath("no-such-sheet-for-tests");
    }
    void TearDown() override { LanguageManager::Reset(); }
};

TEST_F(LocalizedTextTest, LabelTextIsTheKeyAndFollowsLanguageChanges) {
    UIText label("Title", "txt_menu_play");
    auto* loc = label.Add<LocalizedText>(&label);
    EXPECT_EQ(loc->key, "txt_menu_play");
    ASSERT_TRUE(LanguageManager::LoadFromText(SHEET));
    LanguageManager::SetLanguage("pt");
    EXPECT_EQ(label.Text(), "jogar") << "created before the sheet loaded, translated once it did";
    LanguageManager::SetLanguage("es");
    EXPECT_EQ(label.Text(), "jugar");
    // Setting this field alone is not relied on to change the label; the SetKey that follows
    // applies it.
    loc->forceUpper = true;
    loc->SetKey("txt_menu_hand");
    EXPECT_EQ(label.Text(), "MANO");
    // The current language is still es. The forced one wins for this label, and SetText applies
    // it.
    loc->forceLanguage = "PT";
    loc->SetText();
    EXPECT_EQ(label.Text(), "MÃO") << "a forced language, compared in lower case";
}

TEST_F(LocalizedTextTest, DestroyedComponentStopsListening) {
    ASSERT_TRUE(LanguageManager::LoadFromText(SHEET));
    UIText label("Title", "txt_menu_play");
    auto* loc = label.Add<LocalizedText>(&label);
    EXPECT_EQ(label.Text(), "jogar");
    // This frees the component, so loc must not be used from here on.
    label.RemoveChild(loc);
    LanguageManager::SetLanguage("en");  // would call into the freed component if still listening
    EXPECT_EQ(label.Text(), "jogar");
}

TEST_F(LocalizedTextTest, DebugAidStepsLanguagesAndMovesItsLabel) {
    ASSERT_TRUE(LanguageManager::LoadFromText(SHEET));
    UIText first("A", "txt_menu_play"), second("B", "txt_menu_play");
    auto* a = first.Add<LocalizedTextDebug>(&first);
    auto* b = second.Add<LocalizedTextDebug>(&second);
    EXPECT_EQ(LocalizedTextDebug::instance, b) << "the last one created";
    LanguageManager::SetLanguage("pt");
    // Keys are passed in by hand. The first press moves from pt to es, the next column; if a held
    // key counted again, the language would be en.
    b->Step(0.1f, {.p = true});
    b->Step(0.1f, {.p = true});  // held, not pressed again
    EXPECT_EQ(LanguageManager::CurrentLanguage(), "es");
    // The aid created first has been replaced as the instance, so its key press must leave the
    // language alone.
    a->Step(0.1f, {.o = true});
    EXPECT_EQ(LanguageManager::CurrentLanguage(), "es") << "only the instance switches";
    b->Step(0.5f, {.right = true, .i = true});
    b->spacingMult = 2;
    b->Step(0.5f, {.up = true, .u = true});
    EXPECT_FLOAT_EQ(second.position.x, 100 - 100);
    EXPECT_FLOAT_EQ(second.position.y, -50);
}

}  // namespace
