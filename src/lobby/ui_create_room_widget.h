// The create-room popup: the room's name and optional password, whether the password is shown in
// the room, and the match options. Confirming checks the name first (cleaned in its field, then the
// rules of RoomChecks, including a listed room of the same name), then the password; a failed check
// shows its message under its field and keeps the popup open. A valid form hides the popup and hands
// the new room's record to the listener.
#pragma once

#include <functional>

#include "lobby/lobby_rooms_model.h"
#include "lobby/ui_lobby_popup.h"
#include "lobby/ui_match_options_panel.h"
#include "ui/ui_toggle_animated.h"

namespace ZQ::Lobby {

class UICreateRoomInputs {
public:
    Platform::UIInputField* roomName = nullptr;
    Platform::UIInputField* password = nullptr;
    Platform::UIText* roomNameError = nullptr;
    Platform::UIText* passwordError = nullptr;
    UI::UIToggleAnimated* showPassword = nullptr;
    Platform::UIImage* showPasswordBlocker = nullptr;
    std::function<const RoomMap&()> listedRooms;

    std::string GetRoomName() const { return roomName->Text(); }
    std::string GetPassword() const { return password->Text(); }
    bool GetShowPassword() const { return showPassword->IsOn(); }
    bool HasPassword() const { return !password->Text().empty(); }

    void Reset();
    void OnPasswordValueChanged(const std::string& text);
    void ClickRefresh() { ValidateRoomName(); }
    bool ValidateRoomName();
    bool ValidatePassword();
};

class UICreateRoomWidget : public UILobbyPopup {
public:
    UICreateRoomWidget();

    void Open();
    void OnClickConfirm() override { ClickConfirm(); }
    void ClickConfirm();

    std::function<void(const RoomConfig&)> onClickConfirm;
    UICreateRoomInputs& Inputs() { return _inputs; }
    UIMatchOptionsPanel* Options() const { return _options; }

private:
    UICreateRoomInputs _inputs;
    UIMatchOptionsPanel* _options;
};

}  // namespace ZQ::Lobby
