// A player's avatar wherever it is shown (menu, profile popup, avatar picker): the picture
// "Avatar/Sprites/" + the avatar name, drawn round, or the default avatar when the name is empty or
// has no picture. While the view is hidden an update does nothing; the screens update it when shown.
#pragma once

#include <string>

#include "platform/ui_image.h"

namespace ZQ::UI {

class UIProfileImage : public Platform::UIImage {
public:
    explicit UIProfileImage(std::string name, std::string defaultImg = "truco_avatar_0000");

    void UpdateAvatar(const std::string& imgName);
    void UnloadAvatarImg();
    void SetColorTint(Platform::Color color) { tint = color; }
    // The avatar whose picture is shown (the default one when the name had none).
    const std::string& LoadedSprite() const { return _loadedSpt; }

    static bool HasPicture(const std::string& avatar);

private:
    std::string _defaultImg;
    std::string _loadedSpt;
};

}  // namespace ZQ::UI
