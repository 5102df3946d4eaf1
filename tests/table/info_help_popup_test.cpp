/*
 * Checks the help menu that slides in from the left during a match and the pages it opens. The
 * helper stores the mode and the deck in the shared GameSetup, then adds a popup to the fixture's
 * tree; tests drive it by direct calls, button clicks or the back key, and move the slide along
 * with Advance. Since a slide takes time and a hide is ignored while the menu is still coming in,
 * tests that close it first let the opening finish. Two parameterised suites then compare the card
 * pages with the chosen deck and the rule texts with the chosen mode.
 */
#include "table/ui_game_help_popup.h"
#include "table/ui_game_help_popup_bigger_card.h"
#include "table/ui_game_help_popup_vira_card.h"
#include "ui/android_back_button.h"
#include "info_test_fixture.h"

namespace ZQ::Table {
namespace {

using Testing::InfoTest;

class HelpPopupTest : public InfoTest {
protected:
    UIGameHelpPopup* Make(GameMode mode, DeckType deck = DeckType::Clean) {
        // Both settings are written before the popup is added, so they are in place when it is
        // built; a later call overwrites them for popups already in the tree too.
        GameSetup::GameMode = mode;
        GameSetup::SelectedDeck = deck;
        return root.Add<UIGameHelpPopup>();
    }
    static bool AllShown(const std::vector<Platform::UIButton*>& buttons) {
        for (auto* b : buttons)
            if (!b->IsShownInTree()) return false;
        // An empty list counts as a failure, because the loop alone would pass without having
        // looked at a single button.
        return !buttons.empty();
    }
    // Not the opposite of AllShown: a list with some buttons shown and some hidden fails both, and
    // an empty list passes here.
    static bool NoneShown(const std::vector<Platform::UIButton*>& buttons) {
        for (auto* b : buttons)
            if (b->IsShownInTree()) return false;
        return true;
    }
};

TEST_F(HelpPopupTest, StartsClosedOneMenuWidthToTheLeft) {
    auto* help = Make(GameMode::Paulista);
    EXPECT_FALSE(help->MenuShown());
    EXPECT_FALSE(help->Blocker()->visible);
    EXPECT_FLOAT_EQ(help->SideMenu()->position.x, help->OpenPosition() - UIGameHelpPopup::MENU_WIDTH);
}

TEST_F(HelpPopupTest, OnlyTheEntriesOfTheFormBeingPlayedAreShown) {
    auto* paulista = Make(GameMode::Paulista);
    // The menu has to be open first: a button inside a hidden menu is not shown in the tree, so
    // NoneShown would pass whatever the entries were.
    paulista->ClickHelp();
    EXPECT_TRUE(AllShown(paulista->ButtonsPaulista()));
    EXPECT_TRUE(NoneShown(paulista->ButtonsMineiro()));
    auto* mineiro = Make(GameMode::Mineiro);
    mineiro->ClickHelp();
    EXPECT_TRUE(AllShown(mineiro->ButtonsMineiro()));
    EXPECT_TRUE(NoneShown(mineiro->ButtonsPaulista()));
}

TEST_F(HelpPopupTest, SlidesOpenAndClosedOverItsTweenTime) {
    auto* help = Make(GameMode::Paulista);
    help->ShowMenu();
    EXPECT_TRUE(help->MenuShown());
    EXPECT_TRUE(help->Blocker()->visible);
    Advance(0.25f);
    EXPECT_LT(help->SideMenu()->position.x, help->OpenPosition());
    // Comes 0.25 seconds into the slide. Had it been obeyed, the menu would not stand at its open
    // position 0.3 seconds later.
    help->HideMenu();  // ignored while the menu slides in
    Advance(0.3f);
    EXPECT_FLOAT_EQ(help->SideMenu()->position.x, help->OpenPosition());
    help->OpenPage(UIGameHelpPopup::Cards);
    help->HideMenu();
    // Closing runs on the same timing as opening: still shown at 0.25 seconds, hidden by 0.55.
    Advance(0.25f);
    EXPECT_TRUE(help->MenuShown()) << "hidden only at the end of the slide";
    Advance(0.3f);
    EXPECT_FALSE(help->MenuShown());
    EXPECT_FALSE(help->Blocker()->visible);
    EXPECT_FALSE(help->InfoScreens()[UIGameHelpPopup::Cards]->visible) << "the open page closes with it";
}

TEST_F(HelpPopupTest, ATapOnTheBlockerClosesTheMenu) {
    auto* help = Make(GameMode::Paulista);
    help->ShowMenu();
    // Longer than the slide, so the tap that follows is not ignored as a hide during opening.
    Advance(0.6f);
    help->Blocker()->OnPointerUp({}, true);
    Advance(0.6f);
    EXPECT_FALSE(help->MenuShown());
}

TEST_F(HelpPopupTest, TheBackKeyClosesAnOpenPageBeforeTheMenu) {
    UI::AndroidBackButton& back = *UI::AndroidBackButton::Instance();
    // The back button is one shared instance, so entries left by earlier tests are cleared here,
    // and those of this popup at the end, before they can outlive it.
    back.OnClearAll();
    auto* help = Make(GameMode::Mineiro);
    help->ShowMenu();
    Advance(0.6f);
    back.Tick(false);
    help->ButtonsMineiro()[1]->OnClick.Raise();
    UIGameHelpPage* page = help->InfoScreens()[UIGameHelpPopup::FixedManilhas];
    EXPECT_TRUE(page->visible);
    back.Tick(false);
    // Two ticks with the key down count as two presses here: this one closes the page at once, and
    // the next starts the menu's slide, which needs the Advance before it reads as closed.
    back.Tick(true);
    EXPECT_FALSE(page->visible);
    EXPECT_TRUE(help->MenuShown());
    back.Tick(true);
    Advance(0.6f);
    EXPECT_FALSE(help->MenuShown());
    back.OnClearAll();
}

struct DeckCase {
    DeckType deck;
    bool dirty;
};

class HelpDeckTest : public HelpPopupTest, public ::testing::WithParamInterface<DeckCase> {};

TEST_P(HelpDeckTest, CardPagesShowThePicturesOfTheMatchDeck) {
    auto* help = Make(GameMode::Paulista, GetParam().deck);
    help->OpenPage(UIGameHelpPopup::Cards);
    // The page list holds base pointers and static_cast checks nothing at run time, so the page at
    // this index must really be of this type; reordering the pages without changing the casts
    // would be undefined behaviour.
    auto* cards = static_cast<UIGameHelpBiggerCard*>(help->InfoScreens()[UIGameHelpPopup::Cards]);
    EXPECT_EQ(cards->DirtyDeckImage()->visible, GetParam().dirty);
    EXPECT_EQ(cards->CleanDeckImage()->visible, !GetParam().dirty);
    help->OpenPage(UIGameHelpPopup::Vira);
    auto* vira = static_cast<UIGameHelpViraCard*>(help->InfoScreens()[UIGameHelpPopup::Vira]);
    // Cards was not closed by the test, so opening Vira must have done it.
    EXPECT_FALSE(cards->visible) << "one page at a time";
    EXPECT_EQ(vira->DirtyViraImage()->visible, GetParam().dirty);
    EXPECT_EQ(vira->CleanViraImage()->visible, !GetParam().dirty);
    EXPECT_EQ(vira->DirtyDeckImage()->visible, GetParam().dirty);
    EXPECT_EQ(vira->CleanDeckImage()->visible, !GetParam().dirty);
}

INSTANTIATE_TEST_SUITE_P(Decks, HelpDeckTest, ::testing::Values(DeckCase{DeckType::Clean, false}, DeckCase{DeckType::Dirty, true}));

struct StakesCase {
    GameMode mode;
    int page;
    const char* fragment;
};

class HelpStakesTest : public HelpPopupTest, public ::testing::WithParamInterface<StakesCase> {};

TEST_P(HelpStakesTest, RulePagesQuoteTheRulesOfTheForm) {
    auto* help = Make(GetParam().mode);
    help->OpenPage(GetParam().page);
    const std::string& text = help->InfoScreens()[GetParam().page]->Description();
    EXPECT_NE(text.find(GetParam().fragment), std::string::npos) << text;
    // A brace left in the text means a placeholder was not replaced, which the fragment check
    // alone could miss.
    EXPECT_EQ(text.find('{'), std::string::npos) << "every placeholder filled: " << text;
}

// A case carries one fragment, so the Mineiro hand page appears twice, once for the score of 10
// that brings it about and once for its worth of 4.
INSTANTIATE_TEST_SUITE_P(
    Forms, HelpStakesTest,
    ::testing::Values(StakesCase{GameMode::Paulista, UIGameHelpPopup::TrucoPaulista, "1 › 3 › 6 › 9 › 12 points"},
                      StakesCase{GameMode::Mineiro, UIGameHelpPopup::TrucoMineiro, "2 › 4 › 6 › 10 › 12 points"},
                      StakesCase{GameMode::Paulista, UIGameHelpPopup::HandOf11Paulista, "reaches 11 points"},
                      StakesCase{GameMode::Mineiro, UIGameHelpPopup::HandOf11Mineiro, "reaches 10 points"},
                      StakesCase{GameMode::Mineiro, UIGameHelpPopup::HandOf11Mineiro, "worth 4"}));

}  // namespace
}  // namespace ZQ::Table
