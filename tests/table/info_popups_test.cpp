/*
 * Drives the leave-match popup, the hint popup and the in-match settings panel through their own
 * buttons and toggles, then checks the callback, the stored value and the analytics text that
 * follow. Widgets are added under the fixture's root, and what they report reaches events through
 * the sender installed by InfoTest::SetUp. Closing takes game time, so tests call Advance before
 * they expect a popup to be hidden.
 */
#include "core/key_value_store.h"
#include "table/ui_exit_confirmation_popup.h"
#include "table/ui_game_hint_popup.h"
#include "table/ui_game_settings.h"
#include "ui/android_back_button.h"
#include "info_test_fixture.h"

namespace ZQ::Table {
namespace {

using Testing::InfoTest;

class ExitPopupTest : public InfoTest {
protected:
    void SetUp() override {
        // Must run first: it prepares the table state and installs the event sender before the
        // popup exists.
        InfoTest::SetUp();
        popup = root.Add<UIExitConfirmationPopup>();
        popup->CallbackLeaveGame = [this] { ++left; };
        popup->Show();
        // About 18 ticks of 1/60 s, so the popup has had time to open before a test presses a
        // button.
        Advance(0.3f);
    }
    UIExitConfirmationPopup* popup = nullptr;
    int left = 0;
};

TEST_F(ExitPopupTest, ConfirmingLeavesTheMatchOnce) {
    popup->ConfirmButton()->OnClick.Raise();
    // No time passes between the two presses, so the popup must ignore the second by itself, not
    // because it is already hidden.
    popup->ConfirmButton()->OnClick.Raise();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"Match:Settings:LeaveGame:True"}));
}

TEST_F(ExitPopupTest, CancellingHidesThePopupAndStays) {
    popup->CancelButton()->OnClick.Raise();
    Advance(0.3f);
    EXPECT_FALSE(popup->visible);
    EXPECT_EQ(left, 0);
    // Comparing the whole list also proves that opening the popup reported nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"Match:Settings:LeaveGame:False"}));
}

TEST_F(ExitPopupTest, TheBackKeyCancels) {
    UI::AndroidBackButton& back = *UI::AndroidBackButton::Instance();
    // The instance is shared by the whole process, so entries left by earlier tests must go before
    // this popup registers.
    back.OnClearAll();
    back.Tick(false);  // the open popup joins the stack
    // The press needs a later tick than the one in which the popup joined.
    back.Tick(true);
    Advance(0.3f);
    EXPECT_FALSE(popup->visible);
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(Sent("Match:Settings:LeaveGame:False"));
    // Keeps this popup from staying on the shared stack after TearDown clears root.
    back.OnClearAll();
}

class HintPopupTest : public InfoTest {};

TEST_F(HintPopupTest, ShownUntilThePlayerAsksNotToSeeItAgain) {
    auto* first = root.Add<UIGameHintPopup>();
    EXPECT_TRUE(first->visible) << "nothing stored yet";
    int closed = 0;
    first->CallbackClose = [&] { ++closed; };
    first->DontShowAgainToggle()->SetIsOn(true);
    first->CloseButton()->OnClick.Raise();
    first->CloseHintPopup();  // a second close finds the callback already cleared
    EXPECT_EQ(closed, 1);
    // The default of 0 makes a missing key fail here, so the 1 must really have been written.
    EXPECT_EQ(Core::KeyValueStore::Main().GetInt(UIGameHintPopup::KEY_HINT_SHOW, 0), 1);
    EXPECT_TRUE(Sent("Match:HideHint:True"));
    Advance(0.3f);
    EXPECT_FALSE(first->visible);
    auto* next = root.Add<UIGameHintPopup>();
    EXPECT_FALSE(next->visible) << "the next table keeps it closed";
}

TEST_F(HintPopupTest, ClosingWithoutTheTickKeepsItComing) {
    auto* hint = root.Add<UIGameHintPopup>();
    hint->CloseHintPopup();
    EXPECT_EQ(Core::KeyValueStore::Main().GetInt(UIGameHintPopup::KEY_HINT_SHOW, 0), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"Match:HideHint:False"}));
    EXPECT_TRUE(root.Add<UIGameHintPopup>()->visible);
}

class SettingsPanelTest : public InfoTest {};

TEST_F(SettingsPanelTest, SwitchesShowTheSettingsAndMusicCountsOnlyAtFullVolume) {
    // Half volume must read as off. The globals are set before the panel is added because its
    // switches are checked straight afterwards.
    App::Global::BGM_VOLUME(0.5f);
    App::Global::SFX_VOLUME(1.0f);
    App::Global::VIBRATE(false);
    App::Global::ANIMATE_MANILHA(true);
    auto* panel = root.Add<UIGameSettings>();
    EXPECT_FALSE(panel->BgmToggle()->IsOn());
    EXPECT_TRUE(panel->SfxToggle()->IsOn());
    EXPECT_FALSE(panel->VibrateToggle()->IsOn());
    EXPECT_TRUE(panel->ManilhaToggle()->IsOn());
    EXPECT_TRUE(events.empty()) << "showing the settings reports nothing";
}

struct SwitchCase {
    // Pointer to the panel's getter, so one test body can serve every switch.
    UI::UIToggleAnimated* (UIGameSettings::*toggle)() const;
    const char* eventOn;
    const char* eventOff;
    // Reads the setting as on or off; the volume rows count as on only at exactly 1.0.
    std::function<bool()> setting;
};

class SettingsSwitchTest : public SettingsPanelTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SettingsSwitchTest, ASwitchWritesItsSettingAndReportsIt) {
    const SwitchCase& c = GetParam();
    auto* panel = root.Add<UIGameSettings>();
    UI::UIToggleAnimated* toggle = (panel->*c.toggle)();
    // The starting state is not assumed. If the switch starts on, the flips write off then on and
    // the events must come as eventOff, eventOn; if it starts off, the order is reversed.
    const bool was = toggle->IsOn();
    toggle->UpdateToggle(!was);
    EXPECT_EQ(c.setting(), !was);
    toggle->UpdateToggle(was);
    EXPECT_EQ(c.setting(), was);
    EXPECT_EQ(events, (std::vector<std::string>{was ? c.eventOff : c.eventOn, was ? c.eventOn : c.eventOff}));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsSwitchTest,
    ::testing::Values(
        SwitchCase{&UIGameSettings::BgmToggle, "Match:Settings:Setup:BGM:True", "Match:Settings:Setup:BGM:False",
                   [] { return App::Global::BGM_VOLUME() == 1.0f; }},
        SwitchCase{&UIGameSettings::SfxToggle, "Match:Settings:Setup:SFX:True", "Match:Settings:Setup:SFX:False",
                   [] { return App::Global::SFX_VOLUME() == 1.0f; }},
        SwitchCase{&UIGameSettings::VibrateToggle, "Match:Settings:Setup:Vibrate:True", "Match:Settings:Setup:Vibrate:False",
                   [] { return App::Global::VIBRATE(); }},
        SwitchCase{&UIGameSettings::ManilhaToggle, "Match:Settings:Setup:Manilha:True", "Match:Settings:Setup:Manilha:False",
                   [] { return App::Global::ANIMATE_MANILHA(); }}));

TEST_F(SettingsPanelTest, MusicOffSilencesTheVolumeAndLeaveAsksTheTable) {
    auto* panel = root.Add<UIGameSettings>();
    panel->BgmToggle()->UpdateToggle(false);
    EXPECT_FLOAT_EQ(App::Global::BGM_VOLUME(), 0.0f);
    int asked = 0;
    panel->CallbackLeave = [&] { ++asked; };
    panel->LeaveButton()->OnClick.Raise();
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace ZQ::Table
