/*
 * Builds the match settings popup and ties each switch straight to its global setting, with no
 * apply step. A flipped switch writes its setting and then reports the change, while ReadSettings
 * goes the other way and sets the switches from the stored values. Hiding can come from a tap on
 * the blocker, the close button or the back key; the leave button only calls CallbackLeave.
 */
#include "table/ui_game_settings.h"

#include "app/global.h"
#include "audio/vibrator.h"
#include "ui/analytics_sink.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Table {

using namespace Platform;
namespace App = ZQ::App;  // not Platform::App, the window, which the line above also brings in
namespace Style = UI::Style;

namespace {
constexpr float ROW_TOP = 190, ROW_STEP = 130, PANEL_HEIGHT = 1060;

void Report(const char* setting, bool on) {
    UI::AnalyticsSink::Send(std::string("Match:Settings:Setup:") + setting + ":" + (on ? "True" : "False"));
}
}  // namespace

UIGameSettings::UIGameSettings() : UIPopup("GameSettings") {
    Stretch();
    order = 550;
    auto* blocker = Style::AddBlocker(this);
    blocker->OnTap.Add([this] { Hide(); });
    auto* panel = Style::AddPanel(this, "Panel", {880, PANEL_HEIGHT});
    // AddPanel returns the inner node for content. Its parent is the outer image, kept because
    // EnableFastPlay changes its height.
    _panel = static_cast<UIImage*>(panel->Parent());
    UI::Localize(Style::AddTitle(panel, "Title", 56, 62), KEY_TITLE);

    _bgmToggle = AddRow(panel, KEY_MUSIC, 0);
    _sfxToggle = AddRow(panel, KEY_SFX, 1);
    _vibrateToggle = AddRow(panel, KEY_VIBRATE, 2);
    _manilhaToggle = AddRow(panel, KEY_MANILHA, 3);
    _fastPlayToggle = AddRow(panel, KEY_FAST_PLAY, 4);
    // The fifth row is built on every table and only hidden, so ReadSettings can set all five
    // switches without checking for a missing one.
    _fastPlayToggle->Parent()->visible = false;
    _bgmToggle->OnValueChange.Add([](bool on) {
        App::Global::BGM_VOLUME(on ? 1.0f : 0.0f);
        Report("BGM", on);
    });
    _sfxToggle->OnValueChange.Add([](bool on) {
        App::Global::SFX_VOLUME(on ? 1.0f : 0.0f);
        Report("SFX", on);
    });
    _vibrateToggle->OnValueChange.Add([](bool on) {
        App::Global::VIBRATE(on);
        // The switch is felt once as it turns on, so the player knows what it does.
        if (on) Audio::Vibrator::VibrateShort();
        Report("Vibrate", on);
    });
    _manilhaToggle->OnValueChange.Add([](bool on) {
        App::Global::ANIMATE_MANILHA(on);
        Report("Manilha", on);
    });
    _fastPlayToggle->OnValueChange.Add([this](bool on) {
        App::Global::FAST_PLAY(on);
        Report("FastPlay", on);
        // Called after the setting is written, so a listener that reads FAST_PLAY sees the new
        // value. It is empty until EnableFastPlay is called.
        if (_fastPlayChanged) _fastPlayChanged(on);
    });

    _leave = Style::AddButton(panel, "Leave", Style::ButtonRole::Cancel, {640, 120});
    _leave->SetAnchors({0.5f, 1}, {0.5f, 1});
    _leave->pivot = {0.5f, 1};
    _leave->position = {0, -200};
    UI::Localize(_leave->Label(), KEY_LEAVE);
    // The panel stays open here; closing it is left to whoever set the callback.
    _leave->OnClick.Add([this] {
        if (CallbackLeave) CallbackLeave();
    });
    auto* close = Style::AddButton(panel, "Close", Style::ButtonRole::Neutral, {640, 110});
    close->SetAnchors({0.5f, 1}, {0.5f, 1});
    close->pivot = {0.5f, 1};
    close->position = {0, -60};
    UI::Localize(close->Label(), KEY_CLOSE);
    close->OnClick.Add([this] { Hide(); });

    _back = Add<UI::BackbleObject>();
    _back->OnReturn.Add([this] { Hide(); });
    ReadSettings();
    visible = false;
}

UI::UIToggleAnimated* UIGameSettings::AddRow(UINode* panel, const char* key, int row) {
    auto* line = panel->Add<UIImage>(std::string("Row") + std::to_string(row));
    line->SetAnchors({0, 0}, {1, 0});
    line->pivot = {0.5f, 0};
    line->position = {0, ROW_TOP + row * ROW_STEP};
    // The row is anchored across the panel's width, so -80 means 80 narrower than the panel, or 40
    // free on each side.
    line->size = {-80, 110};
    line->tint = Style::PANEL_INSET;
    line->cornerRadius = 26;
    auto* label = line->Add<UIText>("Label");
    label->Stretch();
    label->position = {-74, 0};
    // Also relative to the row: 220 narrower and shifted 74 to the left, which leaves 36 free on
    // the left and 184 on the right, where the switch sits.
    label->size = {-220, 0};
    label->pivot = {0.5f, 0.5f};
    label->align = TextAlign::Left;
    label->fontSize = 42;
    label->color = Style::TEXT;
    UI::Localize(label, key);
    auto* toggle = line->Add<UI::UIToggleAnimated>("Toggle", false);
    toggle->SetAnchors({1, 0.5f}, {1, 0.5f});
    toggle->pivot = {1, 0.5f};
    toggle->position = {-30, 0};
    return toggle;
}

void UIGameSettings::EnableFastPlay(std::function<void(bool)> changed) {
    _fastPlayChanged = std::move(changed);
    _fastPlayToggle->Parent()->visible = true;
    // The buttons hang from the bottom edge, so the extra 130 makes room for row 4, which spans
    // 190 + 4 * 130 = 710 to 820. The height is set, not added to, so a second call doesn't grow
    // the panel again.
    _panel->size.y = PANEL_HEIGHT + ROW_STEP;  // one row more above the buttons
}

void UIGameSettings::Show() {
    // Read before the popup appears, so it doesn't open with old switch positions.
    ReadSettings();
    UIPopup::Show();
}

void UIGameSettings::ReadSettings() {
    // Music and sounds count as on only at full volume, as the switches set them.
    _bgmToggle->IsOn(App::Global::BGM_VOLUME() == 1.0f);
    _sfxToggle->IsOn(App::Global::SFX_VOLUME() == 1.0f);
    _vibrateToggle->IsOn(App::Global::VIBRATE());
    _manilhaToggle->IsOn(App::Global::ANIMATE_MANILHA());
    _fastPlayToggle->IsOn(App::Global::FAST_PLAY());
}

}  // namespace ZQ::Table
