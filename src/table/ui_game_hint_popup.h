// The first-match hint: how to play a card, how to play it face down and how to ask truco. It is
// shown when the table opens until the player closes it with "don't show again" ticked; the choice
// is kept in the preferences under "UI-Game-Hint-Show".
#pragma once

#include <functional>

#include "platform/ui_button.h"
#include "platform/ui_toggle.h"
#include "ui/backble_object.h"
#include "ui/ui_popup.h"

namespace ZQ::Table {

class UIGameHintPopup : public UI::UIPopup {
public:
    static constexpr const char* KEY_HINT_SHOW = "UI-Game-Hint-Show";
    static constexpr const char* KEY_TITLE = "txt_game_hint_title";
    static constexpr const char* KEY_MESSAGE = "txt_game_hint_message";
    static constexpr const char* KEY_DONT_SHOW = "txt_game_hint_dont-show-again";
    static constexpr const char* KEY_CLOSE = "txt_game_hint_close";

    // Shows itself at once unless the player asked not to see it again.
    UIGameHintPopup();

    void CloseHintPopup();

    std::function<void()> CallbackClose;
    Platform::UIToggle* DontShowAgainToggle() const { return _dontShowAgainToggle; }
    Platform::UIButton* CloseButton() const { return _close; }

private:
    Platform::UIToggle* _dontShowAgainToggle;
    Platform::UIButton* _close;
    UI::BackbleObject* _back;
};

}  // namespace ZQ::Table
