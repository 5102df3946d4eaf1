// Asks before the player leaves a match, saying what leaving does: offline the match ends, online
// a bot takes the seat and the others play on. The back key answers "cancel". Leaving itself is
// the game controller's, which the table connects.
#pragma once

#include <functional>

#include "platform/ui_button.h"
#include "ui/backble_object.h"
#include "ui/ui_popup.h"

namespace ZQ::Table {

class UIExitConfirmationPopup : public UI::UIPopup {
public:
    static constexpr const char* KEY_TITLE = "txt_game_exit_title";
    static constexpr const char* KEY_MESSAGE = "txt_game_exit_message";
    static constexpr const char* KEY_MESSAGE_ONLINE = "txt_game_exit_message-online";
    static constexpr const char* KEY_CONFIRM = "txt_game_exit_confirm";
    static constexpr const char* KEY_CANCEL = "txt_game_exit_cancel";

    // Built hidden; Show() opens it.
    UIExitConfirmationPopup();

    void Show() override;
    // The question of an online table, where the match goes on without the player.
    void SetOnline();
    Platform::UIText* Message() const { return _message; }
    void OnClickConfirm();
    void OnClickCancel();

    std::function<void()> CallbackLeaveGame;  // GameController::LeaveGame
    Platform::UIButton* ConfirmButton() const { return _confirm; }
    Platform::UIButton* CancelButton() const { return _cancel; }

private:
    Platform::UIText* _message;
    Platform::UIButton* _confirm;
    Platform::UIButton* _cancel;
    UI::BackbleObject* _back;
    bool _leaving = false;
};

}  // namespace ZQ::Table
