#include "ui/profile/ui_profile_popup.h"

#include <algorithm>
#include <cctype>

#include "app/quillo_truco_data.h"
#include "ui/ui_fit_text.h"

namespace ZQ::UI {

using namespace Platform;
using QuilloTruco::Data::QuilloTruco_Data;

UIProfilePopup::UIProfilePopup() : UIMenuPopup("ProfilePopup", {900, 1240}, "txt_profile_title") {
    auto* frame = Content()->Add<UIImage>("AvatarFrame");
    frame->SetAnchors({0.5f, 0}, {0.5f, 0});
    frame->pivot = {0.5f, 0};
    frame->position = {0, 170};
    frame->size = {380, 380};
    frame->cornerRadius = 190;
    frame->tint = Style::GOLD;
    _playerAvatar = frame->Add<UIProfileImage>("Avatar");
    _playerAvatar->Stretch(10);
    _playerName = Content()->Add<UIText>("Name");
    _playerName->SetAnchors({0, 0}, {1, 0});
    _playerName->pivot = {0.5f, 0};
    _playerName->position = {0, 580};
    _playerName->size = {-100, 90};
    _playerName->fontSize = 60;
    _playerName->bold = true;
    _playerName->rich = false;
    FitText(_playerName, 34);

    auto addAction = [this](const std::string& name, const std::string& key, float y, Color colour) {
        auto* b = AddRaisedButton(Content(), name, colour, {620, 120}, key);
        b->SetAnchors({0.5f, 0}, {0.5f, 0});
        b->pivot = {0.5f, 0};
        b->position = {0, y};
        return b;
    };
    addAction("EditName", "txt_profile_edit-name", 720, Color::Rgb(0x1565c0))->OnClick.Add([this] {
        if (openNickname) openNickname();
    });
    addAction("ChangeAvatar", "txt_profile_change-avatar", 870, Color::Rgb(0x1565c0))->OnClick.Add([this] {
        if (openAvatar) openAvatar();
    });
    _leaveTemporary = addAction("Reset", "txt_profile_reset", 1020, Color::Rgb(0x8d3b2f));
    _leaveTemporary->OnClick.Add([this] { OnLogout(); });
}

UIProfilePopup::~UIProfilePopup() { Unsubscribe(); }

void UIProfilePopup::Show() {
    UIMenuPopup::Show();
    Unsubscribe();
    auto& profile = QuilloTruco_Data::LocalPlayer();
    _avatarListener = profile.onChangeAvatarUpdate.Add([this](const std::string& avatar) { _playerAvatar->UpdateAvatar(avatar); });
    _playerAvatar->UpdateAvatar(profile.Avatar());
    _nicknameListener = profile.onChangeNicknameUpdate.Add([this](const std::string& text) { OnChangePlayerNickname(text); });
    OnChangePlayerNickname(profile.NickName());
    _customListener = profile.onSetCustomProfile.Add([this](const std::string& text) { CheckLeaveButton(text); });
    _leaveTemporary->visible = profile.IsCustomProfile();
}

void UIProfilePopup::OnCompleteHide() {
    UIMenuPopup::OnCompleteHide();
    Unsubscribe();
}

void UIProfilePopup::Unsubscribe() {
    // The profile outlives every screen; nothing of this popup may stay subscribed to it.
    if (_avatarListener == 0 && _nicknameListener == 0 && _customListener == 0) return;
    auto& profile = QuilloTruco_Data::LocalPlayer();
    profile.onChangeAvatarUpdate.Remove(_avatarListener);
    profile.onChangeNicknameUpdate.Remove(_nicknameListener);
    profile.onSetCustomProfile.Remove(_customListener);
    _avatarListener = _nicknameListener = _customListener = 0;
}

std::string UIProfilePopup::GetPlayerName() const { return QuilloTruco_Data::LocalPlayer().NickName(); }

void UIProfilePopup::OnChangePlayerNickname(const std::string& text) { _playerName->SetText(text); }

void UIProfilePopup::CheckLeaveButton(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    _leaveTemporary->visible = lower == "true";
}

void UIProfilePopup::OnLogout() { QuilloTruco_Data::ResetPlayerProfile(); }

}  // namespace ZQ::UI
