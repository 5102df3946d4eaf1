/*
 * Picks the picture for an avatar name by looking for its file under the resource root, and falls
 * back to the default name otherwise.
 */
#include "ui/profile/ui_profile_image.h"

#include <filesystem>

#include "app/avatar_catalog.h"
#include "core/resources.h"

namespace ZQ::UI {

UIProfileImage::UIProfileImage(std::string name, std::string defaultImg)
    : UIImage(std::move(name)), _defaultImg(std::move(defaultImg)) {
    cornerRadius = 24;
    roundPicture = true;  // every avatar is a disc in a round frame
}

bool UIProfileImage::HasPicture(const std::string& avatar) {
    if (avatar.empty()) return false;
    std::error_code ec;
    // With the error code, a failed lookup gives false instead of throwing, and UpdateAvatar then
    // takes the default.
    return std::filesystem::exists(Core::Resources::Root() / (App::AvatarCatalog::PicturePath(avatar) + ".png"), ec);
}

void UIProfileImage::UpdateAvatar(const std::string& imgName) {
    // Returning before the unload leaves the earlier picture and name in place.
    if (!IsShownInTree()) return;
    UnloadAvatarImg();
    _loadedSpt = HasPicture(imgName) ? imgName : _defaultImg;
    SetPicture(App::AvatarCatalog::PicturePath(_loadedSpt));
}

void UIProfileImage::UnloadAvatarImg() {
    _loadedSpt.clear();
    SetPicture({});
}

}  // namespace ZQ::UI
