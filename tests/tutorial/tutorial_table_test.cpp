// The tutorial overlay on the real table screen, on virtual time: the fifteen screens in order in
// both forms, what each raises and where the arrow points, the face-down and face-up steps, the
// continuations it holds, skipping at every screen (each run then plays to the end with nothing
// held and nothing of the tutorial coming back), its analytics events and the match options.
#include "tutorial/tutorial_scene.h"
#include "tutorial/ui_end_game_tutorial.h"
#include "tutorial_table_fixture.h"

namespace ZQ::Tutorial::Testing {
namespace {

const std::vector<int> ALL_SCREENS{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

const ScriptedDeal& Scripted(int deal) { return ScriptedDeals().at(deal); }

TEST_F(TutorialTableTest, TheFifteenScreensShowInOrderInBothFormsAndTheMatchPlaysToTheEnd) {
    for (GameMode form : {GameMode::Paulista, GameMode::Mineiro}) {
        SCOPED_TRACE(ToString(form));
        events.clear();
        Open(form);
        const Run run = PlayTutorial();
        EXPECT_TRUE(run.ended);
        EXPECT_EQ(run.screens, ALL_SCREENS);
        EXPECT_FALSE(faceUpTapPlayed) << "a face-up card cannot be played in the face-down step";
        EXPECT_FALSE(screen->SkippedTutorial());
        EXPECT_FALSE(screen->HasPendingContinuation());
        EXPECT_FALSE(screen->HasPendingTimedSteps());
        EXPECT_EQ(screen->AttachedListeners(), 0);
        const std::string mode = ToString(form);
        EXPECT_TRUE(Sent("Match:GameSettings:" + mode + ":Tutorial:Dirty_NotVisible_BestOfOne_One_V_One"));
        EXPECT_TRUE(Sent("Match:EndGame:Win:" + mode + ":Tutorial") || Sent("Match:EndGame:Lose:" + mode + ":Tutorial"));
        EXPECT_FALSE(Sent("Match:GameSettings:" + mode + ":Offline:Dirty_NotVisible_BestOfOne_One_V_One"));
    }
}

// Each case skips at one screen; the help-button cases then tap the help button and wait for the
// screen that tap used to bring. Every run must reach the end screen with nothing of the tutorial
// left: no screen shown again, no continuation held, no timed step, no listener on a control.
TEST_F(TutorialTableTest, SkippingAtAnyScreenLeavesAMatchThatPlaysToTheEndWithNothingHeld) {
    for (int skipAt : ALL_SCREENS) {
        SCOPED_TRACE(testing::Message() << "skipped at screen " << skipAt);
        Open(skipAt % 2 ? GameMode::Mineiro : GameMode::Paulista);
        std::vector<Card> secondDeal;  // the human's cards as the second deal starts
        controller->GetDealer()->CallbackNewRound.Add([&] {
            if (controller->DealNumber() == 2 && controller->RoundNumber() == 0) secondDeal = Human().Hand().Cards();
        });
        bool helpOpenedLate = false;
        const Run run = PlayTutorial(skipAt, [&] {
            EXPECT_TRUE(screen->SkippedTutorial());
            EXPECT_FALSE(screen->TutorialObject()->visible);
            EXPECT_FALSE(screen->HasPendingContinuation());
            EXPECT_FALSE(screen->HasPendingTimedSteps());
            EXPECT_EQ(screen->AttachedListeners(), 0);
            EXPECT_TRUE(screen->HighlightedObjects().empty());
            if (skipAt != 2) return;
            // The help button works as on any table, and the tutorial's hook on it is gone.
            Press(Find("HelpButton"));
            Advance(2);
            helpOpenedLate = screen->ShownScreen() >= 0 || screen->HasPendingTimedSteps();
            if (auto* help = dynamic_cast<Table::UIGameHelpPopup*>(Find("GameHelp"))) help->HideMenu();
        });
        EXPECT_TRUE(run.ended);
        EXPECT_FALSE(run.shownAfterSkip);
        EXPECT_FALSE(helpOpenedLate);
        EXPECT_EQ(run.screens.back(), skipAt);
        EXPECT_EQ(secondDeal, std::vector<Card>(Scripted(1).human.begin(), Scripted(1).human.end())) << "the fixed deals are kept";
        EXPECT_FALSE(screen->HasPendingContinuation());
        EXPECT_FALSE(screen->HasPendingTimedSteps());
        EXPECT_EQ(screen->AttachedListeners(), 0);
    }
}

TEST_F(TutorialTableTest, ASkipWhileTheHelpMenuOpensCancelsTheScreenItWasBringing) {
    Open(GameMode::Paulista);
    // Follow to screen 2, tap help, and skip during the second before screen 3.
    ASSERT_TRUE(FollowUntilScreen(2));
    ASSERT_TRUE(Press(Find("HelpButton")));
    ASSERT_TRUE(screen->HasPendingTimedSteps());
    Advance(0.5f);
    screen->ClickSkipTutorial();
    EXPECT_FALSE(screen->HasPendingTimedSteps());
    Advance(2);
    EXPECT_EQ(screen->ShownScreen(), -1);
    EXPECT_FALSE(screen->TutorialObject()->visible);
    EXPECT_TRUE(PlayTutorial().ended);
}

TEST_F(TutorialTableTest, TheDimmingTakesEveryTapButTheRaisedControlAndTheArrowPointsAtIt) {
    Open(GameMode::Paulista);
    ASSERT_TRUE(FollowUntilScreen(5));
    Table::UIGamePlayerCard* first = screen->StepCardSelected();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCard().Name(), "D7");
    // The other cards, the menu and the buttons are under the dimming.
    for (Table::UIGamePlayerCard* slot : LocalPanel().CardsController().CardsPlayerContainer()->Cards()) {
        if (slot == first || !slot->HoldsCard()) continue;
        const Platform::Vec2 at = slot->WorldBounds().Center();
        EXPECT_FALSE(IsNodeOrItsCopy(root.HitTest(at), slot)) << slot->GetCard().Name();
    }
    EXPECT_FALSE(IsNodeOrItsCopy(root.HitTest(Find("MenuButton")->WorldBounds().Center()), Find("MenuButton")));
    // The truco button stands above the card: the arrow points from the left, its tip the arrow
    // distance from the card's left edge, bobbing along its length.
    ASSERT_TRUE(screen->TutorialArrow()->visible);
    EXPECT_EQ(screen->ArrowTarget(), first);
    const Platform::Rect card = first->WorldBounds();
    const Platform::Vec2 tip = ArrowTip();
    EXPECT_NEAR(tip.x, card.x - screen->_tutorialArrowDelta, 1.0f);
    EXPECT_NEAR(tip.y, card.y + card.h / 2, 1.0f);
    float left = 1e9f, right = -1e9f;
    for (int i = 0; i < 60; ++i) {
        Frame();
        const float x = screen->TutorialArrow()->Inner()->WorldBounds().x;
        left = std::min(left, x);
        right = std::max(right, x);
    }
    EXPECT_NEAR(right - left, 2 * screen->_tutorialArrowMoveDelta, 2.0f);
    // The card is played through its raised copy, and the move goes on.
    ASSERT_TRUE(Press(first));
    EXPECT_FALSE(screen->TutorialObject()->visible);
    EXPECT_EQ(Human().Hand().Size(), 2);
}

// At every screen that points at something, in both forms: the arrow (with the room it bobs in)
// stays on the screen and clear of the text box and of every other button, card and text of the
// table, its tip the arrow distance from the target's nearest edge.
TEST_F(TutorialTableTest, TheArrowStaysClearOfTheTextBoxAndTheOtherControls) {
    for (GameMode form : {GameMode::Paulista, GameMode::Mineiro}) {
        Open(form);
        for (int shown : {2, 5, 6, 8, 10, 11, 12, 13}) {
            SCOPED_TRACE(testing::Message() << ToString(form) << " screen " << shown + 1);
            ASSERT_TRUE(FollowUntilScreen(shown));
            Advance(0.6f);  // the hand and the buttons have come up
            ASSERT_TRUE(screen->TutorialArrow()->visible);
            Platform::UINode* target = screen->ArrowTarget();
            ASSERT_NE(target, nullptr);
            const Platform::Rect t = target->WorldBounds();
            const Platform::Vec2 tip = ArrowTip();
            const float dx = std::max({t.x - tip.x, tip.x - (t.x + t.w), 0.0f}), dy = std::max({t.y - tip.y, tip.y - (t.y + t.h), 0.0f});
            EXPECT_NEAR(std::max(dx, dy), screen->_tutorialArrowDelta, 1.0f);
            const Platform::Rect arrow = screen->TutorialArrow()->WorldBounds();
            EXPECT_GE(arrow.x, 0);
            EXPECT_GE(arrow.y, 0);
            EXPECT_LE(arrow.x + arrow.w, 1080);
            EXPECT_LE(arrow.y + arrow.h, 1920);
            const Platform::Rect panel = screen->StepScreen(shown)->Find("Panel")->WorldBounds();
            EXPECT_EQ(Covered(arrow, panel), 0) << "the text box";
            for (Platform::UINode* other : TableControls(target)) EXPECT_EQ(Covered(arrow, other->WorldBounds()), 0) << other->Name();
        }
    }
}

TEST_F(TutorialTableTest, TheLastCardOfTheFirstDealCannotBePlayedFaceDown) {
    Open(GameMode::Paulista);
    ASSERT_TRUE(FollowUntilScreen(10));
    Table::UIGamePlayerCard* last = screen->StepCardSelected();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetCard().Name(), "D3");
    // Turned face down, a tap plays nothing; turned back up, it plays.
    Platform::UINode* hit = PressDown(last);
    for (int i = 0; i < 30 && !last->IsHided(); ++i) Frame();
    PressUp(hit, last);
    ASSERT_TRUE(last->IsHided());
    Press(last);
    EXPECT_EQ(Human().Hand().Size(), 1);
    EXPECT_EQ(screen->ShownScreen(), 10);
    hit = PressDown(last);
    for (int i = 0; i < 30 && last->IsHided(); ++i) Frame();
    PressUp(hit, last);
    ASSERT_FALSE(last->IsHided());
    ASSERT_TRUE(Press(last));
    EXPECT_EQ(Human().Hand().Size(), 0);
    EXPECT_EQ(screen->ShownScreen(), -1);
    // The accepted truco takes effect: the hand goes on and reaches the second deal.
    EXPECT_TRUE(PlayTutorial().ended);
}

TEST_F(TutorialTableTest, ANewContinuationLetsThePendingOneGoFirst) {
    Open(GameMode::Paulista);
    Advance(0.1f);
    std::vector<std::string> order;
    screen->DisplayPlayerHand(Human(), [&] { order.push_back("first"); });
    EXPECT_TRUE(screen->HasPendingContinuation());
    screen->ShowStep15([&] { order.push_back("second"); });
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    screen->ClickContinueStep15();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(screen->HasPendingContinuation());
}

TEST_F(TutorialTableTest, LeavingFromTheResultsGivesThePlayersMatchOptionsBackFirst) {
    GameSetup::RegisterSettings(6, 5, DeckType::Clean, IronHandType::Visible, TableType::Alternative, false);
    const MatchOptions mine = MatchOptions::Current();
    Open(GameMode::Mineiro);
    EXPECT_EQ(MatchOptions::Current(), MatchOptions::Tutorial(GameMode::Mineiro));
    ASSERT_TRUE(PlayTutorial(0).ended);
    MatchOptions whenLeaving;
    UI::SceneLoader::SetLoader([&](ZQ_Scenes scene, std::function<void()>) {
        loaded.push_back(scene);
        whenLeaving = MatchOptions::Current();
    });
    ASSERT_NE(dynamic_cast<UIEndGameTutorial*>(screen->EndScreen()), nullptr);
    screen->EndScreen()->ExitButton()->OnClick.Raise();
    ASSERT_EQ(loaded, std::vector<ZQ_Scenes>{ZQ_Scenes::MAIN_MENU});
    EXPECT_EQ(whenLeaving, mine);
    Close();
    EXPECT_EQ(MatchOptions::Current(), mine);
}

TEST_F(TutorialTableTest, OpeningATutorialReportsItAndLoadsTheScenesOfItsForm) {
    GameSetup::RegisterSettings(4, 3, DeckType::Clean, IronHandType::Visible, TableType::Alternative, false);
    const MatchOptions mine = MatchOptions::Current();
    OpenTutorial(GameMode::Mineiro);
    OpenTutorial(GameMode::Paulista);
    EXPECT_EQ(loaded, (std::vector<ZQ_Scenes>{ZQ_Scenes::TUTORIAL_MINEIRO, ZQ_Scenes::TUTORIAL_PAULISTA}));
    EXPECT_TRUE(Sent("Settings:Tutorial:Mineiro"));
    EXPECT_TRUE(Sent("Settings:Tutorial:Paulista"));
    // Opening leaves the player's match options alone; the scene's controller replaces them for its visit.
    EXPECT_EQ(MatchOptions::Current(), mine);
}

}  // namespace
}  // namespace ZQ::Tutorial::Testing
