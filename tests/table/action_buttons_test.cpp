// The local player's buttons: what a move, a challenge and a hand of eleven show at each place of
// the stake ladder, and hiding: the caller waits for the animation only when buttons were up.
#include "table/ui_game_player_button.h"

#include "engine/player.h"

#include "table_test_fixture.h"

namespace ZQ::Table {
namespace {

using Testing::TableTest;

// The widget pulls the ladder and the player through callbacks, so the fixture owns both and they
// must outlive the widget's use of them.
class ActionButtonsTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        buttons = root.Add<UIGamePlayerButton>("Buttons");
        // The return type is spelled out because a deduced lambda type would drop the reference
        // and hand back a copy of the ladder.
        buttons->trucoPoints = [this]() -> const std::vector<int>& { return ladder; };
        buttons->localPlayer = [this] { return &player; };
        // Counts the skips that reach the player, which is how the fold test tells a tap that
        // acted from one that was ignored.
        player.CallbackSkipTurn.Set([this](Player&) { ++folds; });
    }
    Player player;
    int folds = 0;
    UIGamePlayerButton* buttons = nullptr;
    // A ladder position names the stake now in force, and the buttons offer the entry after it: at
    // position 1 the stake is 3, so the label reads ASK 6.
    std::vector<int> ladder{1, 3, 6, 9, 12};
};

bool Shown(Platform::UINode* n) { return n->IsShownInTree(); }

TEST_F(ActionButtonsTest, TheMoveShowsTrucoOrTheNextStakeAndFold) {
    struct Case {
        int index;
        bool canAsk;
        bool truco, num;
        const char* numLabel;
    };
    // Position 0 is the one place where the ask has its own button, since the step from 1 to 3 is
    // the truco call itself; from there on the numbered button takes over.
    const Case cases[] = {
        {0, true, true, false, ""},
        {1, true, false, true, "ASK 6"},
        {2, true, false, true, "ASK 9"},
        {3, true, false, true, "ASK 12"},
        {1, false, false, false, ""},  // the player's own team made the last challenge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ladder position " << c.index << (c.canAsk ? "" : ", may not ask"));
        // The same widget goes through all the rows without being hidden between them, so a call
        // must also take down what the row before put up.
        buttons->ShowMoveButtons(c.canAsk, c.index);
        EXPECT_EQ(buttons->Shown(), ShownButtons::Move);
        EXPECT_EQ(Shown(buttons->BtnTruco()), c.truco);
        EXPECT_EQ(Shown(buttons->BtnNum()), c.num);
        if (c.num) {
            EXPECT_EQ(buttons->BtnNum()->Label()->Text(), c.numLabel);
        }
        EXPECT_FALSE(Shown(buttons->BtnAccept()));
        EXPECT_FALSE(Shown(buttons->BtnRaise()));
        EXPECT_TRUE(Shown(buttons->BtnSkip()));
        EXPECT_EQ(buttons->BtnSkip()->Label()->Text(), "FOLD");
    }
}

TEST_F(ActionButtonsTest, AChallengeOffersARaiseOnlyWhereTheLadderGoesOn) {
    // At position 0 the challenge is for ladder[1] = 3, so a raise would call for ladder[2] = 6,
    // two places up from the current stake.
    buttons->ShowTrucoAnswerButtons(true, 0);
    EXPECT_TRUE(Shown(buttons->BtnAccept()));
    EXPECT_TRUE(Shown(buttons->BtnRaise()));
    EXPECT_EQ(buttons->BtnRaise()->Label()->Text(), "ASK 6");
    EXPECT_EQ(buttons->Prompt()->Text(), "They ask for 3! Your answer?");
    EXPECT_FALSE(Shown(buttons->BtnTruco()));
    // At position 3 the challenge is for ladder[4] = 12, the last entry, so there is no higher
    // stake for a raise to name; the flag is false here as well.
    buttons->ShowTrucoAnswerButtons(false, 3);  // the last askable place
    EXPECT_TRUE(Shown(buttons->BtnAccept()));
    EXPECT_TRUE(Shown(buttons->BtnSkip()));
    EXPECT_FALSE(Shown(buttons->BtnRaise()));
    buttons->ShowHandOf11Buttons();
    EXPECT_EQ(buttons->Shown(), ShownButtons::HandOf11Answer);
    EXPECT_FALSE(Shown(buttons->BtnRaise()));
    EXPECT_TRUE(Shown(buttons->BtnAccept()));
}

TEST_F(ActionButtonsTest, HidingWaitsForTheAnimationOnlyWhenButtonsShow) {
    bool hidden = false;
    buttons->HideButtons([&hidden] { hidden = true; });
    EXPECT_TRUE(hidden) << "nothing showed: at once";
    buttons->ShowMoveButtons(true, 0);
    hidden = false;
    buttons->HideButtons([&hidden] { hidden = true; });
    // The reported state turns to None as soon as hiding starts, while the groups stay visible
    // until the fade ends: still up at 0.4 seconds, gone at 0.6.
    EXPECT_EQ(buttons->Shown(), ShownButtons::None);
    Advance(0.4f);
    EXPECT_FALSE(hidden);
    EXPECT_TRUE(buttons->TrucoGroup()->visible) << "still fading";
    Advance(0.2f);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(buttons->TrucoGroup()->visible);
    EXPECT_FALSE(buttons->SkipGroup()->visible);
}

TEST_F(ActionButtonsTest, ShowingAgainMidHideStillHandsTheHiderItsCallback) {
    buttons->ShowMoveButtons(true, 0);
    bool hidden = false;
    buttons->HideButtons([&hidden] { hidden = true; });
    Advance(0.1f);
    // No time passes between this call and the checks, so the interrupted hide must run its
    // callback inside the show call, and the alpha must be back at 1 although the fade had begun.
    buttons->ShowTrucoAnswerButtons(true, 0);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(buttons->Shown(), ShownButtons::TrucoAnswer);
    EXPECT_EQ(buttons->TrucoGroup()->alpha, 1.0f);
}

TEST_F(ActionButtonsTest, FoldActsForTheShownSeatAndHiddenButtonsActForNobody) {
    buttons->ShowMoveButtons(true, 0);
    buttons->BtnSkip()->OnClick.Raise();
    EXPECT_EQ(folds, 1);
    buttons->HideAll();
    // Passing no callback must be accepted, even on the path where nothing is showing and a
    // callback would run at once.
    buttons->HideButtons(nullptr);
    buttons->OnClickSkip();  // a late tap after the buttons went away
    EXPECT_EQ(folds, 1);
}

}  // namespace
}  // namespace ZQ::Table
