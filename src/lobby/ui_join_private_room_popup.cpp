/*
 * Asks for a private room's password and passes it to the callback given to Show. Both the confirm
 * button and submitting the field end in ClickJoin, which refuses only an empty password. The
 * popup does not close itself on joining, so the same callback serves another try after
 * ShowWrongPassword.
 */
#include "lobby/ui_join_private_room_popup.h"

#include "chat/panel/player_text.h"
#include "lobby/room_checks.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Lobby {

using namespace Platform;
namespace Style = UI::Style;

UIJoinPrivateRoomPopup::UIJoinPrivateRoomPopup()
    : UILobbyPopup("JoinPrivateRoom", "txt_lobby_join-room", {960, 760}, "txt_lobby_join-room_confirm") {
    _roomName = Content()->Add<UIText>("RoomName");
    _roomName->SetAnchors({0, 0}, {1, 0});
    _roomName->pivot = {0.5f, 0};
    _roomName->position = {0, 130};
    _roomName->size = {-100, 70};
    _roomName->fontSize = 46;
    _roomName->color = Style::TEXT;
    // The name was typed by another player, so markup in it must not be interpreted.
    _roomName->rich = false;
    _password = AddField("Password", "txt_lobby_join-room_password", "txt_lobby_create-room_password_placeholder", 230,
                         RoomChecks::PASSWORD_MAX_CHARS);
    _password->masked = true;  // someone else's secret: never shown on this screen
    _password->OnSubmit.Add([this](const std::string&) { ClickJoin(); });
    _error = AddError("PasswordError", 402);
}

void UIJoinPrivateRoomPopup::Show(const RoomConfig& room, std::function<void(const std::string&)> callbackJoin) {
    UIPopup::Show();
    _room = room;
    _error->visible = false;
    // Only the displayed text is cleaned; _room keeps the name as the service knows it, which
    // joining needs.
    _roomName->SetText(Chat::PlayerText::Clean(room.RoomName));
    _password->SetText("");
    onCorrectPassword = std::move(callbackJoin);
}

bool UIJoinPrivateRoomPopup::ValidatePassword() { return !_password->Text().empty(); }

void UIJoinPrivateRoomPopup::ClickJoin() {
    _error->visible = false;
    if (!ValidatePassword()) {
        _error->SetText(UI::Word("txt_lobby_join-room_password_empty"));
        _error->visible = true;
        return;
    }
    if (onCorrectPassword) onCorrectPassword(_password->Text());
}

void UIJoinPrivateRoomPopup::ShowWrongPassword() {
    _error->SetText(UI::Word("txt_lobby_join-room_password_error"));
    _error->visible = true;
    // The field is emptied after the message is set, so the next try starts blank.
    _password->SetText("");
}

}  // namespace ZQ::Lobby
