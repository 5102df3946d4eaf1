// One avatar of the picker: its picture on a tile, grey and at rest while off, white and a little
// larger while on; turning on tells the picker. Only one of the picker's entries is on.
#pragma once

#include <functional>
#include <string>

#include "platform/ui_button.h"
#include "ui/profile/ui_profile_image.h"

namespace ZQ::UI {

class AvatarToggle : public Platform::UIButton {
public:
    static constexpr float SELECTED_SCALE = 1.1f;

    explicit AvatarToggle(std::string name);

    void Initialize(bool state, const std::string& avatarName, std::function<void(AvatarToggle*)> callbackSelected);
    void SetImage(const std::string& name);
    void ResetToggle();
    void HandleValueChanged(bool on);
    bool IsOn() const { return _on; }
    const std::string& AvatarName() const { return _avatarName; }
    UIProfileImage* Image() const { return _avatarImage; }

    // The picker's group: turning one on turns the others off.
    std::function<void(AvatarToggle*)> onTurnedOn;

private:
    UIProfileImage* _avatarImage;
    std::function<void(AvatarToggle*)> onClickedCallback;
    std::string _avatarName;
    bool _on = false;
};

}  // namespace ZQ::UI
