/*
 * A tile that a tap can turn on but not off: a tap while it is on does nothing, and turning off
 * comes from a call to ResetToggle, directly or through HandleValueChanged(false).
 */
#include "ui/profile/avatar_toggle.h"

#include "ui/ui_style.h"

namespace ZQ::UI {

using namespace Platform;

AvatarToggle::AvatarToggle(std::string name) : UIButton(std::move(name), "") {
    size = {160, 160};
    cornerRadius = 80;
    normalColor = Color::Rgb(0x000000, 60);
    pressedColor = Color::Rgb(0x000000, 120);
    _avatarImage = Add<UIProfileImage>("Avatar");
    _avatarImage->Stretch(8);
    OnClick.Add([this] {
        if (!_on) HandleValueChanged(true);
    });
    ResetToggle();
}

void AvatarToggle::Initialize(bool state, const std::string& avatarName, std::function<void(AvatarToggle*)> callbackSelected) {
    _avatarName = avatarName;
    onClickedCallback = std::move(callbackSelected);
    SetImage(avatarName);
    // Turning on here runs the callbacks too, so the new one is stored before this and hears of
    // the initial selection.
    if (state) HandleValueChanged(true);
    else ResetToggle();
}

void AvatarToggle::SetImage(const std::string& name) { _avatarImage->UpdateAvatar(name); }

void AvatarToggle::ResetToggle() {
    _on = false;
    scale = {1, 1};
    _avatarImage->SetColorTint(Color{128, 128, 128, 255});
    normalColor = Color::Rgb(0x000000, 60);
}

void AvatarToggle::HandleValueChanged(bool on) {
    if (!on) {
        ResetToggle();
        return;
    }
    _on = true;
    scale = {SELECTED_SCALE, SELECTED_SCALE};
    _avatarImage->SetColorTint(Color{255, 255, 255, 255});
    normalColor = Style::GOLD;
    // Both callbacks come after this tile's own state is set, the group's first, so the others can
    // be reset before the selection is reported.
    if (onTurnedOn) onTurnedOn(this);
    if (onClickedCallback) onClickedCallback(this);
}

}  // namespace ZQ::UI
