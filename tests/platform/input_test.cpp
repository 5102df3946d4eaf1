/*
 * Turns hand-made presses, moves and releases into taps, long presses, clicks, scrolling and back
 * reports. PressTracker gets its times as arguments, so no test waits on a real clock. The
 * InputSystem cases send canvas positions straight to a small node tree of their own, with no App
 * or window.
 */
#include <gtest/gtest.h>

#include "platform/input_system.h"
#include "platform/press_tracker.h"
#include "platform/ui_button.h"
#include "platform/ui_scroll_view.h"

using namespace ZQ::Platform;
using R = PressTracker::Result;

namespace {

TEST(PressTrackerTest, TapLongPressAndDrag) {
    struct Case {
        const char* what;
        float heldSeconds;
        Vec2 releaseAt;
        R atRelease;
        bool longDuringHold;
    };
    // The tracker below holds for 0.5 s and allows 24 units of movement. A release at 102, 101 is
    // about 2.2 units away and still a tap; one at 180, 100 is 80 away and is not.
    const Case cases[] = {
        {"quick tap", 0.1f, {102, 101}, R::Tap, false},
        {"just under the hold", 0.49f, {100, 100}, R::Tap, false},
        {"held past the hold", 0.8f, {100, 100}, R::None, true},
        {"moved away is a drag", 0.1f, {180, 100}, R::None, false},
    };
    for (const auto& c : cases) {
        PressTracker p(0.5f, 24);
        p.Down({100, 100}, 10.0);
        bool fired = false;
        // Stands in for frames at 60 a second, stopping before the release. At 0.49 s the last
        // update comes at about 0.48 s.
        for (double t = 10.0; t < 10.0 + c.heldSeconds; t += 1.0 / 60)
            if (p.Update(t) == R::LongPress) fired = true;
        EXPECT_EQ(p.Up(c.releaseAt, 10.0 + c.heldSeconds), c.atRelease) << c.what;
        EXPECT_EQ(fired, c.longDuringHold) << c.what;
    }
}

TEST(PressTrackerTest, LongPressFiresOnceEvenWhenReachedAtRelease) {
    PressTracker p(0.5f);
    p.Down({0, 0}, 0);
    EXPECT_EQ(p.Up({0, 0}, 0.7), R::LongPress) << "no frame ran in between, the release still sees it";
    // The same tracker is used again: Down must clear the long press already reported.
    p.Down({0, 0}, 1);
    EXPECT_EQ(p.Update(1.6), R::LongPress);
    EXPECT_EQ(p.Update(1.7), R::None);
    // The finger never moved, but a press reported as long must not also end as a tap.
    EXPECT_EQ(p.Up({0, 0}, 1.8), R::None);
}

// The input system keeps a pointer to root. Members are destroyed in reverse order, so root must
// stay declared before input.
struct Screen {
    UINode root{"root"};
    InputSystem input;
    Screen() {
        // With the pivot at the top left, root covers 0, 0 to 1080, 1920.
        root.pivot = {0, 0};
        root.size = {1080, 1920};
        input.SetRoot(&root);
    }
};

TEST(InputSystemTest, ButtonClicksOnlyWhenReleasedInsideAndEnabled) {
    Screen s;
    auto* b = s.root.Add<UIButton>("Play", "Play");
    b->position = {0, 0};  // centred at 540, 960, 300 x 100
    int clicks = 0;
    b->OnClick.Add([&] { ++clicks; });
    s.input.PointerDown({540, 960});
    EXPECT_TRUE(s.input.IsPointerOverUI());
    s.input.PointerUp({545, 962});
    EXPECT_EQ(clicks, 1);
    s.input.PointerDown({540, 960});
    // The button's right edge is at 540 + 150 = 690.
    s.input.PointerUp({900, 960});  // slid off before letting go
    EXPECT_EQ(clicks, 1);
    b->interactable = false;
    s.input.PointerDown({540, 960});
    s.input.PointerUp({540, 960});
    EXPECT_EQ(clicks, 1);
    s.input.PointerDown({10, 10});
    EXPECT_FALSE(s.input.IsPointerOverUI());
}

TEST(InputSystemTest, DragStartingOnAButtonInAScrollViewScrollsInsteadOfClicking) {
    Screen s;
    auto* scroll = s.root.Add<UIScrollView>("List");
    scroll->size = {600, 400};
    scroll->Content()->size = {0, 2000};
    auto* item = scroll->Content()->Add<UIButton>("Item", "Item");
    item->SetAnchors({0.5f, 0}, {0.5f, 0});
    item->pivot = {0.5f, 0};
    item->position = {0, 10};
    int clicks = 0;
    item->OnClick.Add([&] { ++clicks; });
    s.root.UpdateTree(1.0f / 60);
    Vec2 on = item->WorldBounds().Center();
    s.input.PointerDown(on);
    // Ten steps of 10 units upwards, 100 in all. The check below asks for only 50 of scrolling,
    // which leaves room for movement used up before the press counts as a drag.
    for (int i = 1; i <= 10; ++i) s.input.PointerMove(on - Vec2{0, 10.0f * i});
    s.input.PointerUp(on - Vec2{0, 100});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(s.input.Captured(), nullptr);
    EXPECT_GT(scroll->Model().Offset(), 50.0f);
}

TEST(InputSystemTest, BackKeyIsReportedOnceForItsFrame) {
    Screen s;
    int backs = 0;
    s.input.OnBack.Add([&] { ++backs; });
    // The order of a real frame: BeginFrame, then the events, then Update. The second round has no
    // key, so the flag must drop.
    s.input.BeginFrame(0);
    s.input.BackKey();
    s.input.Update(0);
    EXPECT_TRUE(s.input.BackPressed());
    s.input.BeginFrame(0.016);
    s.input.Update(0.016);
    EXPECT_FALSE(s.input.BackPressed());
    EXPECT_EQ(backs, 1);
}

}  // namespace
