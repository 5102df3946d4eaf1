// One player's entry on the end screen: avatar, name, and the crown shown over a winner.
#pragma once

#include <string>

#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace ZQ::Table {

class UIProfileEndGame : public Platform::UINode {
public:
    static constexpr Platform::Vec2 SIZE{340, 430};

    explicit UIProfileEndGame(std::string name);

    // profileImage is a picture path ("Avatar/Sprites/truco_avatar_0003"); empty keeps the blank.
    void InitializeProfile(bool result, const std::string& profileImage, const std::string& profileName);

    bool CrownShown() const { return _winnerGreekCrown->visible; }
    const std::string& ProfileName() const { return _profileName->Text(); }
    const std::string& ProfilePicture() const { return _profileImage->Picture(); }

private:
    void BuildCrown();
    Platform::UINode* _winnerGreekCrown;
    Platform::UIImage* _profileImage;
    Platform::UIText* _profileName;
};

}  // namespace ZQ::Table
