// The password popup of a private room. The room's password never leaves the server, so the popup
// cannot judge it: joining hands the typed password to the lobby, which sends it with the join. A
// refusal for a wrong password comes back here as ShowWrongPassword (the popup stays open for
// another try); a successful join hides it.
#pragma once

#include <functional>

#include "lobby/room_config.h"
#include "lobby/ui_lobby_popup.h"

namespace ZQ::Lobby {

class UIJoinPrivateRoomPopup : public UILobbyPopup {
public:
    UIJoinPrivateRoomPopup();

    void Show(const RoomConfig& room, std::function<void(const std::string& password)> callbackJoin);
    void OnClickConfirm() override { ClickJoin(); }
    void ClickJoin();
    // Something was typed (the server checks what).
    bool ValidatePassword();
    void ShowWrongPassword();

    const RoomConfig& Room() const { return _room; }
    Platform::UIInputField* PasswordField() const { return _password; }
    Platform::UIText* Error() const { return _error; }

private:
    using UILobbyPopup::Show;
    RoomConfig _room;
    Platform::UIText* _roomName;
    Platform::UIInputField* _password;
    Platform::UIText* _error;
    std::function<void(const std::string&)> onCorrectPassword;
};

}  // namespace ZQ::Lobby
