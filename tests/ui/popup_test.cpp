/*
 * Checks how a popup appears and goes away as virtual time passes: its fade, its slide, and the
 * steps that end a hide. Make puts a popup of known size under the fixture's root, Show or Hide
 * starts the change, and the animation moves on only when Advance ticks the clock. The completion
 * hook and the test's hide callback write to one list, so a single comparison proves their order.
 */
#include <string>
#include <vector>

#include "ui/ui_popup.h"
#include "ui_test_fixture.h"

namespace ZQ::UI {
namespace {

using Testing::UITest;

class RecordingPopup : public UIPopup {
public:
    using UIPopup::UIPopup;
    // The base hook runs first, so a callback called from inside it would be recorded ahead of
    // "complete".
    void OnCompleteHide() override {
        UIPopup::OnCompleteHide();
        steps.push_back("complete");
    }
    std::vector<std::string> steps;
};

class PopupTest : public UITest {
protected:
    RecordingPopup* Make(UIPopup::EnableType type, UIPopup::SlideDirection direction) {
        auto* p = root.Add<RecordingPopup>("Popup", type, direction);
        p->size = {400, 300};
        return p;
    }
};

TEST_F(PopupTest, AFadeInGoesFromClearToOpaqueInAQuarterSecond) {
    auto* p = Make(UIPopup::EnableType::Fade, UIPopup::SlideDirection::None);
    p->alpha = 1;
    p->Show();
    EXPECT_FLOAT_EQ(p->alpha, 0);
    // Advance rounds up to whole frames of 1/60 s: 0.125 gives 8 frames and the 0.15 below 9 more,
    // 17 in all or 0.283 s, just past the quarter second.
    Advance(0.125f);
    EXPECT_GT(p->alpha, 0.2f);
    EXPECT_LT(p->alpha, 0.8f);
    Advance(0.15f);
    EXPECT_FLOAT_EQ(p->alpha, 1);
}

TEST_F(PopupTest, HideFadesOutThenCompletesThenCallsBack) {
    auto* p = Make(UIPopup::EnableType::Fade, UIPopup::SlideDirection::None);
    p->Show();
    Advance(0.3f);
    p->Hide([p] { p->steps.push_back("callback"); });
    Advance(0.1f);
    EXPECT_TRUE(p->visible) << "still fading";
    EXPECT_TRUE(p->steps.empty());
    Advance(0.1f);
    EXPECT_FALSE(p->visible);
    EXPECT_EQ(p->steps, (std::vector<std::string>{"complete", "callback"}));
}

TEST_F(PopupTest, ShowingAgainWhileHidingCancelsTheHide) {
    auto* p = Make(UIPopup::EnableType::Fade, UIPopup::SlideDirection::None);
    p->Show();
    Advance(0.3f);
    p->Hide();
    Advance(0.05f);
    p->Show();
    Advance(0.5f);
    EXPECT_TRUE(p->visible);
    EXPECT_TRUE(p->steps.empty());
    EXPECT_FLOAT_EQ(p->alpha, 1);
}

struct SlideCase {
    UIPopup::SlideDirection direction;
    Platform::Vec2 start;
};

class PopupSlideTest : public PopupTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(PopupSlideTest, SlidesInFromItsSideToTheCentre) {
    auto* p = Make(UIPopup::EnableType::Slide, GetParam().direction);
    // An off-centre place to begin with shows that Show itself sets the starting position.
    p->position = {12, 34};
    p->Show();
    EXPECT_EQ(p->position, GetParam().start);
    EXPECT_FLOAT_EQ(p->alpha, 1);
    Advance(0.25f);
    EXPECT_NE(p->position, GetParam().start);
    Advance(0.3f);
    EXPECT_EQ(p->position, (Platform::Vec2{0, 0}));
}

// The starts follow from the 400 by 300 size set in Make: one full width or height away from the
// centre.
INSTANTIATE_TEST_SUITE_P(Directions, PopupSlideTest,
                         ::testing::Values(SlideCase{UIPopup::SlideDirection::Left, {-400, 0}},
                                           SlideCase{UIPopup::SlideDirection::Right, {400, 0}},
                                           SlideCase{UIPopup::SlideDirection::Up, {0, 300}},
                                           SlideCase{UIPopup::SlideDirection::Down, {0, -300}}));

TEST_F(PopupTest, ASlideWithFadeFollowsTheHorizontalPosition) {
    auto* p = Make(UIPopup::EnableType::SlideWithFade, UIPopup::SlideDirection::Right);
    p->Show();
    Advance(0.2f);
    // At x = 400 this gives 0, at x = 100 it gives 0.375, and at x = 0 it gives 0.5.
    const float expected = 0.5f * (1 - p->position.x / 400.0f);
    EXPECT_NEAR(p->alpha, expected, 1e-4f);
    EXPECT_GT(p->alpha, 0);
    Advance(0.4f);
    EXPECT_FLOAT_EQ(p->alpha, 0.5f) << "at the centre the formula gives one half";
}

}  // namespace
}  // namespace ZQ::UI
