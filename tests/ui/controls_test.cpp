/*
 * Drives the switch, the toggles, the extended button, the shaker, the spinner and the tap sound
 * through the calls a pointer or a frame would make, then reads back the state they leave. The
 * fixture's tests add controls under a shared root and move time with Advance, so a slide can be
 * looked at part-way and at its end. The tap-sound test does without the fixture: it puts in its
 * own sound back end, settings and root, and takes the static ones away again before it ends.
 */
#include <cmath>
#include <vector>

#include "audio/audio_settings.h"
#include "audio/silent_audio_backend.h"
#include "audio/sound_manager.h"
#include "platform/ui_button.h"
#include "platform/ui_toggle.h"
#include "ui/button_sounds.h"
#include "ui/ui_style.h"
#include "ui/rotate.h"
#include "ui/ui_button_extended.h"
#include "ui/ui_screen_shaker.h"
#include "ui/ui_switch_options.h"
#include "ui/ui_toggle_animated.h"
#include "ui/ui_toggle_text_color.h"
#include "ui_test_fixture.h"

namespace ZQ::UI {
namespace {

using Testing::UITest;
using Platform::Vec2;

// start and expected are option indices from 0, delta a signed step. With three options, 2 and +1
// give 3, which wraps to 0; 0 and -1 give -1, which wraps to 2.
struct StepCase {
    int start;
    int delta;
    int expected;
};

class SwitchOptionsTest : public UITest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SwitchOptionsTest, SteppingWrapsRoundBothEnds) {
    auto* sw = root.Add<UISwitchOptions>("Sets", std::vector<std::string>{"txt_option_a", "txt_option_b", "txt_option_c"});
    sw->SetOptionWithoutAnimation(GetParam().start);
    sw->ChangeOption(GetParam().delta);
    EXPECT_EQ(sw->CurrentOptionSelected(), GetParam().expected);
    // In the order of the option keys, so the expected index also picks the word; an index that
    // moved without its label would fail here.
    const char* words[] = {"Alpha", "Beta", "Gamma"};
    EXPECT_EQ(sw->Text()->Text(), words[GetParam().expected]);
}

INSTANTIATE_TEST_SUITE_P(Steps, SwitchOptionsTest,
                         ::testing::Values(StepCase{2, 1, 0}, StepCase{0, -1, 2}, StepCase{0, 1, 1}, StepCase{1, -1, 0}));

class ControlsTest : public UITest {};

TEST_F(ControlsTest, AnOptionChangeSlidesTheTextInFromTheLeft) {
    auto* sw = root.Add<UISwitchOptions>("Deck", std::vector<std::string>{"txt_option_a", "txt_option_b"});
    sw->ChangeOption(1);
    EXPECT_LT(sw->Text()->position.x, 0);
    Advance(0.1f);
    sw->ChangeOption(1);  // cut short and started again
    // The second change comes 0.1 s into the first slide, and the text starts again a full text
    // width to the left instead of going on from where it was.
    EXPECT_FLOAT_EQ(sw->Text()->position.x, -sw->Text()->RectSize().x);
    Advance(0.3f);
    EXPECT_FLOAT_EQ(sw->Text()->position.x, 0);
    EXPECT_EQ(sw->Text()->Text(), "Alpha");
    sw->ChangeOption(1);
    // Called with a slide just begun and no time passed, so setting an option has to end that
    // slide as well as change the word.
    sw->SetOptionWithoutAnimation(0);
    EXPECT_FLOAT_EQ(sw->Text()->position.x, 0) << "set at once, no slide";
    EXPECT_EQ(sw->Text()->Text(), "Alpha");
}

TEST_F(ControlsTest, TheAnimatedToggleTellsOnlyThePlayersChanges) {
    auto* toggle = root.Add<UIToggleAnimated>("Music", true);
    std::vector<bool> heard;
    toggle->OnValueChange.Add([&](bool on) { heard.push_back(on); });
    EXPECT_GT(toggle->Knob()->position.x, 0) << "on: knob to the right";
    EXPECT_EQ(toggle->Knob()->tint, toggle->activatedColor);

    toggle->IsOn(false);
    EXPECT_TRUE(heard.empty()) << "a change from code is silent";
    EXPECT_LT(toggle->Knob()->position.x, 0) << "and places the knob at once";
    EXPECT_EQ(toggle->Knob()->tint, toggle->deactivatedColor);

    // Off is a negative x and on is its mirror image, so -off is where the slide must end. After
    // 0.1 s the knob is strictly between the two, after 0.3 s it has arrived.
    const float off = toggle->Knob()->position.x;
    toggle->OnPointerUp({}, true);  // the player's tap
    EXPECT_EQ(heard, (std::vector<bool>{true}));
    EXPECT_TRUE(toggle->IsOn());
    Advance(0.1f);
    EXPECT_GT(toggle->Knob()->position.x, off);
    EXPECT_LT(toggle->Knob()->position.x, -off) << "still sliding";
    Advance(0.2f);
    EXPECT_FLOAT_EQ(toggle->Knob()->position.x, -off);
}

TEST_F(ControlsTest, TheTextColourToggleFollowsItsToggle) {
    auto* toggle = root.Add<Platform::UIToggle>("Deck", "Dirty");
    auto* icon = root.Add<Platform::UIImage>("Icon");
    auto* colour = toggle->Add<UIToggleTextColor>(toggle, std::vector<Platform::UIImage*>{icon});
    // Checked before SetIsOn is called, so the colour has to be applied when the component is
    // added, not just on a change.
    EXPECT_EQ(toggle->Label()->color, colour->deactivatedColor);
    toggle->SetIsOn(true);
    EXPECT_EQ(toggle->Label()->color, colour->activatedColor);
    EXPECT_EQ(icon->tint, colour->activatedColor);
}

TEST_F(ControlsTest, TheExtendedButtonRecoloursItsDirectChildren) {
    auto* button = root.Add<UIButtonExtended>("Play", "Play");
    auto* icon = button->Add<Platform::UIImage>("Icon");
    auto* deep = icon->Add<Platform::UIImage>("Deep");
    const Platform::Color before = deep->tint;
    // State 1 gives the pressed colours, state 0 the normal ones. The deep image hangs under the
    // icon, which makes it a grandchild of the button.
    button->ChangeColors(1);
    EXPECT_EQ(icon->tint, button->childPressedColor);
    EXPECT_EQ(button->Label()->color, button->childPressedColor);
    EXPECT_EQ(deep->tint, before) << "only direct children";
    button->ChangeColors(0);
    EXPECT_EQ(icon->tint, button->childNormalColor);
}

TEST_F(ControlsTest, TheShakerReturnsToRestAndCallsBackOnce) {
    auto* table = root.Add<Platform::UINode>("Table");
    table->position = {10, 20};
    UIScreenShaker shaker(table);
    int done = 0;
    shaker.Shake(0.5f, 30, 10, [&] { ++done; });
    Advance(0.2f);
    EXPECT_NE(table->position, (Vec2{10, 20}));
    // The table is off its place at this moment. Taking the present position as the rest would
    // leave it displaced for good.
    shaker.Shake(0.5f, 30, 10, [&] { ++done; });  // again while shaking: the rest stays the same
    Advance(0.6f);
    EXPECT_EQ(table->position, (Vec2{10, 20}));
    EXPECT_EQ(done, 2) << "the cut-short shake still called back";
}

TEST_F(ControlsTest, TheSpinnerTurnsAHundredDegreesASecond) {
    auto* coin = root.Add<Platform::UINode>("Coin");
    coin->scale = {2, 2};
    auto* spin = root.Add<Rotate>(coin);
    // The turn shows as a narrower x scale: 2 * |cos 90| = 0, then 2 * |cos 180| = 2, never
    // mirrored to -2; y keeps its 2.
    spin->Update(0.9f);  // 90 degrees: edge on
    EXPECT_NEAR(coin->scale.x, 0, 1e-4f);
    spin->Update(0.9f);  // 180 degrees: facing again
    EXPECT_NEAR(coin->scale.x, 2, 1e-4f);
    EXPECT_FLOAT_EQ(coin->scale.y, 2);
    EXPECT_NEAR(spin->Angle(), 180, 1e-3f);
}

}  // namespace
}  // namespace ZQ::UI

namespace ZQ::UI {
namespace {

// The shell's tap sound: a click of any button, and a check box or switch flipped, plays it, unless
// the button makes its own sound; a press that slides off or a disabled button plays nothing.
TEST(ButtonSoundsTest, EveryControlTappedTapsButNotQuietPressesOffOrDisabledButtons) {
    // taps is how many sounds the press must add. Clicks are worked out from the flags instead,
    // since a button with its own sound still clicks.
    struct Case {
        const char* name;
        bool tapSound, interactable, releasedInside;
        std::size_t taps;
    };
    const Case cases[] = {
        {"a click", true, true, true, 1},
        {"a button with its own sound", false, true, true, 0},
        {"a press released outside", true, true, false, 0},
        {"a disabled button", true, false, true, 0},
    };
    // The silent back end's clock stands still: a sound started stays among the live ones.
    Audio::SoundManager::UseBackend(std::make_unique<Audio::SilentAudioBackend>([] { return 0.0; }));
    Audio::AudioSettings::Use({[] { return 1.0f; }, [] { return false; }});
    ASSERT_TRUE(Audio::SoundManager::HasClip(ButtonSounds::TAP_SOUND));
    ButtonSounds::Install();
    ButtonSounds::Install();  // once only: a second install does not tap twice
    Platform::UINode root{"Root"};
    for (const auto& c : cases) {
        auto* button = Style::AddButton(&root, "Button", Style::ButtonRole::Neutral, {200, 100});
        button->tapSound = c.tapSound;
        button->interactable = c.interactable;
        int clicks = 0;
        button->OnClick.Add([&clicks] { ++clicks; });
        // Taken anew for each case: the sounds of earlier cases are still live, so just the
        // difference counts.
        const std::size_t before = Audio::SoundManager::Instance().Sounds().size();
        button->OnPointerDown({0, 0});
        button->OnPointerUp({0, 0}, c.releasedInside);
        EXPECT_EQ(Audio::SoundManager::Instance().Sounds().size() - before, c.taps) << c.name;
        if (c.taps) {
            EXPECT_EQ(Audio::SoundManager::Instance().Sounds().back()->name, ButtonSounds::TAP_SOUND);
        }
        EXPECT_EQ(clicks, c.releasedInside && c.interactable ? 1 : 0) << c.name << ": the button's own click is untouched";
        // Removes the button before clicks, which its handler holds by reference, goes out of
        // scope.
        root.ClearChildren();
    }
    // A check box and a switch flipped tap too; a press that slides off them does not.
    const std::size_t before = Audio::SoundManager::Instance().Sounds().size();
    auto* box = root.Add<Platform::UIToggle>("Box", "");
    auto* knob = root.Add<UIToggleAnimated>("Switch", false);
    box->OnPointerUp({0, 0}, false);
    knob->OnPointerUp({0, 0}, false);
    EXPECT_EQ(Audio::SoundManager::Instance().Sounds().size(), before);
    box->OnPointerUp({0, 0}, true);
    knob->OnPointerUp({0, 0}, true);
    EXPECT_TRUE(box->IsOn() && knob->IsOn());
    EXPECT_EQ(Audio::SoundManager::Instance().Sounds().size(), before + 2);
    root.ClearChildren();
    // The tap hook, the settings and the back end are static, so they would carry over into later
    // tests if left in place.
    ButtonSounds::Uninstall();
    Audio::AudioSettings::Use({});
    Audio::SoundManager::Shutdown();
}

}  // namespace
}  // namespace ZQ::UI
