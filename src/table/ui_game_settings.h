// The settings panel opened from the table: music, sound effects, vibration and the manilha
// animation, each an on/off switch that writes its setting at once, and on the offline table a
// fifth switch for faster play; a button that asks to leave the match (the table opens the exit
// confirmation), and a close button. The back key closes it.
#pragma once

#include <functional>

#include "platform/ui_button.h"
#include "ui/backble_object.h"
#include "ui/ui_popup.h"
#include "ui/ui_toggle_animated.h"

namespace ZQ::Table {

class UIGameSettings : public UI::UIPopup {
public:
    static constexpr const char* KEY_TITLE = "txt_game_settings_title";
    static constexpr const char* KEY_MUSIC = "txt_game_settings_music";
    static constexpr const char* KEY_SFX = "txt_game_settings_sfx";
    static constexpr const char* KEY_VIBRATE = "txt_game_settings_vibrate";
    static constexpr const char* KEY_MANILHA = "txt_game_settings_manilha";
    static constexpr const char* KEY_FAST_PLAY = "txt_game_settings_fast-play";
    static constexpr const char* KEY_LEAVE = "txt_game_settings_leave";
    static constexpr const char* KEY_CLOSE = "txt_game_settings_close";

    // Built hidden, with every switch showing the current setting.
    UIGameSettings();

    // Shows the panel with the switches read again (a setting may have changed elsewhere).
    void Show() override;
    void ReadSettings();

    // Shows the fast-play switch; `changed` hears every change the player makes.
    void EnableFastPlay(std::function<void(bool)> changed);

    std::function<void()> CallbackLeave;  // the table opens the exit confirmation
    UI::UIToggleAnimated* BgmToggle() const { return _bgmToggle; }
    UI::UIToggleAnimated* SfxToggle() const { return _sfxToggle; }
    UI::UIToggleAnimated* VibrateToggle() const { return _vibrateToggle; }
    UI::UIToggleAnimated* ManilhaToggle() const { return _manilhaToggle; }
    UI::UIToggleAnimated* FastPlayToggle() const { return _fastPlayToggle; }
    Platform::UIButton* LeaveButton() const { return _leave; }

private:
    UI::UIToggleAnimated* AddRow(Platform::UINode* panel, const char* key, int row);

    UI::UIToggleAnimated* _bgmToggle;
    UI::UIToggleAnimated* _sfxToggle;
    UI::UIToggleAnimated* _vibrateToggle;
    UI::UIToggleAnimated* _manilhaToggle;
    UI::UIToggleAnimated* _fastPlayToggle;
    std::function<void(bool)> _fastPlayChanged;
    Platform::UIImage* _panel;
    Platform::UIButton* _leave;
    UI::BackbleObject* _back;
};

}  // namespace ZQ::Table
