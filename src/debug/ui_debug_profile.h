// The debug panel's profile tool: the local profile's nickname in a text field and its avatar
// picked with a slider over the avatar list (the slider's value, rounded to the nearest whole
// number, halves to the even one, is the avatar's line counted from 1), saved into the profile
// under the profile rules.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_input_field.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"

namespace ZQ::QuilloTruco::DebugTool {

class UIDebug_Profile : public Platform::UINode {
public:
    static constexpr const char* AVATAR_LIST = "Avatar/AvatarSpriteList";

    UIDebug_Profile();

    // Each showing reads the profile again; hiding releases the avatar picture.
    void Show();
    void Hide();

    void OnSliderValueChange(float value);
    int GetAvatarImageIndex(const std::string& name) const;
    std::optional<std::string> GetAvatarImageName(int lineIndex) const;
    // The lines of the list resource; nothing (and a logged error) when it is missing.
    static std::vector<std::string> GetAvatarList(const std::string& path);
    void OnClickSaveChanges();

    const std::vector<std::string>& Avatars() const { return _avatars; }
    Platform::UIImage* AvatarView() const { return _avatar; }
    Platform::UISlider* Slider() const { return _slider; }
    Platform::UIInputField* NicknameField() const { return _nickname; }
    Platform::UIText* AvatarFileName() const { return _avatarFileName; }
    Platform::UIText* Status() const { return _status; }
    Platform::UIButton* SaveButton() const { return _save; }
    Platform::UIButton* BackButton() const { return _back; }

private:
    void ShowAvatar(const std::string& name);

    std::vector<std::string> _avatars;
    Platform::UIImage* _avatar;
    Platform::UISlider* _slider;
    Platform::UIInputField* _nickname;
    Platform::UIText* _avatarFileName;
    Platform::UIText* _status;
    Platform::UIButton* _save;
    Platform::UIButton* _back;
};

}  // namespace ZQ::QuilloTruco::DebugTool
