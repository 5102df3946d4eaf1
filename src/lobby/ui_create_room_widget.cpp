/*
 * Builds the create-room form and turns it into a RoomConfig. The inputs class holds pointers to
 * the fields that the widget's constructor makes, so it is usable only after that constructor has
 * filled them in. Open clears the inputs and preselects the match options; ClickConfirm validates,
 * collects the values and passes them to onClickConfirm. The show-password toggle depends on the
 * password field: with no password it is switched off and covered.
 */
#include "lobby/ui_create_room_widget.h"

#include "lobby/room_checks.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Lobby {

using namespace Platform;
namespace Style = UI::Style;

namespace {
// Static because the check takes the result by reference; it stands in when no listedRooms source
// is set.
const RoomMap& NoRooms() {
    static const RoomMap none;
    return none;
}
// Shows or hides the message to match the result and passes the verdict on, so a validator can
// return it directly.
bool Show(UIText* error, const CheckResult& result) {
    error->visible = !result.Ok();
    if (!result.Ok()) error->SetText(UI::WordFormat(result.errorKey, {result.argument}));
    return result.Ok();
}
}  // namespace

void UICreateRoomInputs::Reset() {
    roomName->SetText("");
    // Without raising the field's change notice, then as if it had.
    password->Editor().SetText("");
    OnPasswordValueChanged("");
    roomNameError->visible = false;
    passwordError->visible = false;
}

void UICreateRoomInputs::OnPasswordValueChanged(const std::string& text) {
    showPasswordBlocker->visible = text.empty();
    // Switched off as well as covered, so that GetShowPassword cannot stay true from a password
    // since deleted.
    if (text.empty()) showPassword->IsOn(false);
}

bool UICreateRoomInputs::ValidateRoomName() {
    roomNameError->visible = false;
    std::string name = roomName->Text();
    CheckResult result = RoomChecks::ValidateRoomName(name, listedRooms ? listedRooms() : NoRooms());
    // The check may rewrite its copy of the name; the field is set only when the text really
    // changed.
    if (name != roomName->Text()) roomName->SetText(name);
    return Show(roomNameError, result);
}

bool UICreateRoomInputs::ValidatePassword() {
    passwordError->visible = false;
    return Show(passwordError, RoomChecks::ValidatePassword(password->Text()));
}

UICreateRoomWidget::UICreateRoomWidget() : UILobbyPopup("CreateRoom", "txt_lobby_create-room", {980, 1780}, "txt_lobby_create-room_confirm") {
    // Content is placed by fixed offsets from the top: name 130, its error 302, password 360, its
    // error 532, toggle row 590, options 700. Making one taller means moving those below it.
    _inputs.roomName = AddField("RoomName", "txt_lobby_create-room_name", "txt_lobby_create-room_name_placeholder", 130,
                                RoomChecks::ROOM_NAME_MAX_CHARS);
    _inputs.roomNameError = AddError("RoomNameError", 302);
    _inputs.password = AddField("Password", "txt_lobby_create-room_password", "txt_lobby_create-room_password_placeholder", 360,
                                RoomChecks::PASSWORD_MAX_CHARS);
    _inputs.passwordError = AddError("PasswordError", 532);
    _inputs.password->OnValueChanged.Add([this](const std::string& text) { _inputs.OnPasswordValueChanged(text); });

    auto* row = Content()->Add<UINode>("ShowPasswordRow");
    row->SetAnchors({0, 0}, {1, 0});
    row->pivot = {0.5f, 0};
    row->position = {0, 590};
    row->size = {-100, 90};
    auto* label = row->Add<UIText>("Label");
    label->Stretch();
    label->size = {-140, 0};
    label->position = {-70, 0};
    label->align = TextAlign::Left;
    label->fontSize = 36;
    label->color = Style::TEXT;
    UI::Localize(label, "txt_lobby_create-room_show-password");
    _inputs.showPassword = row->Add<UI::UIToggleAnimated>("ShowPassword", false);
    _inputs.showPassword->SetAnchors({1, 0.5f}, {1, 0.5f});
    _inputs.showPassword->pivot = {1, 0.5f};
    // Added after the toggle so that it lies over it and takes the touches while visible.
    _inputs.showPasswordBlocker = row->Add<UIImage>("Blocker");
    _inputs.showPasswordBlocker->Stretch();
    _inputs.showPasswordBlocker->tint = Color::Rgb(0x10281b, 150);
    _inputs.showPasswordBlocker->raycastTarget = true;

    _options = Content()->Add<UIMatchOptionsPanel>("Options", UIMatchOptionsPanel::Mode::Create);
    _options->SetAnchors({0.5f, 0}, {0.5f, 0});
    _options->pivot = {0.5f, 0};
    _options->position = {0, 700};
}

void UICreateRoomWidget::Open() {
    Show();
    _inputs.Reset();
    _options->PreselectOfflineSettings();
}

void UICreateRoomWidget::ClickConfirm() {
    // The password's message waits until the name is right: one thing to fix at a time.
    if (!_inputs.ValidateRoomName()) return;
    if (!_inputs.ValidatePassword()) return;
    RoomConfig config = _options->ReadRoomConfig();
    config.RoomName = _inputs.GetRoomName();
    config.privacy = _inputs.HasPassword() ? RoomConfig::Privacy::Private : RoomConfig::Privacy::Public;
    config.Password = _inputs.HasPassword() ? _inputs.GetPassword() : "";
    config.ShowPasswordInsideRoom = _inputs.GetShowPassword();
    // The config is a local copy, complete before the popup closes, so the listener does not
    // depend on the fields.
    Hide();
    if (onClickConfirm) onClickConfirm(config);
}

}  // namespace ZQ::Lobby
