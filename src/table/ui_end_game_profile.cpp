/*
 * Builds one player's entry in the constructor and fills it later: the frame, avatar, name and
 * crown are created once, and InitializeProfile only changes what they show. The crown starts
 * hidden, so an entry not yet filled marks no winner.
 */
#include "table/ui_end_game_profile.h"

#include "ui/ui_fit_text.h"
#include "ui/ui_style.h"

namespace ZQ::Table {

using namespace Platform;

UIProfileEndGame::UIProfileEndGame(std::string name) : UINode(std::move(name)) {
    size = SIZE;
    auto* frame = Add<UIImage>("Frame");
    frame->SetAnchors({0.5f, 0}, {0.5f, 0});
    frame->pivot = {0.5f, 0};
    frame->position = {0, 96};
    frame->size = {256, 256};
    frame->tint = UI::Style::PANEL_BORDER;
    // Half of the 256 side, which makes the frame a circle; the well, inset by 8, is 240 wide and
    // takes 120 for the same reason.
    frame->cornerRadius = 128;
    auto* well = frame->Add<UIImage>("Well");
    well->Stretch(8);
    well->tint = Color::Rgb(0x1e4d33);
    well->cornerRadius = 120;
    _profileImage = frame->Add<UIImage>("Avatar");
    _profileImage->Stretch(14);
    _profileImage->roundPicture = true;
    _profileName = Add<UIText>("Name");
    _profileName->SetAnchors({0, 1}, {1, 1});
    _profileName->pivot = {0.5f, 1};
    _profileName->size = {0, 70};
    _profileName->fontSize = 44;
    _profileName->bold = true;
    _profileName->wrap = false;
    _profileName->rich = false;  // a nickname is shown as typed
    _profileName->color = UI::Style::TEXT;
    // Side by side with a partner's, a long name is set smaller rather than running into it.
    UI::FitText(_profileName, 24);
    BuildCrown();
}

// A simple crown of gold: a band with three points, each point tipped with a bead.
void UIProfileEndGame::BuildCrown() {
    _winnerGreekCrown = Add<UINode>("Crown");
    _winnerGreekCrown->SetAnchors({0.5f, 0}, {0.5f, 0});
    _winnerGreekCrown->position = {0, 58};
    _winnerGreekCrown->size = {150, 90};
    // The middle point sits 8 higher than the outer two, and its bead rises by the same 8. A 44
    // square turned by 45 degrees reaches about 31 from its centre, so the middle tip is near -37
    // and the bead at -36 covers it.
    for (float x : {-46.0f, 0.0f, 46.0f}) {
        auto* point = _winnerGreekCrown->Add<UIImage>("Point");
        point->size = {44, 44};
        point->position = {x, x == 0 ? -6.0f : 2.0f};
        point->rotation = 45;
        point->tint = UI::Style::GOLD;
        auto* bead = _winnerGreekCrown->Add<UIImage>("Bead");
        bead->size = {18, 18};
        bead->position = {x, x == 0 ? -36.0f : -28.0f};
        bead->tint = Color::Rgb(0xfff3c4);
        bead->cornerRadius = 9;
    }
    auto* band = _winnerGreekCrown->Add<UIImage>("Band");
    band->size = {150, 34};
    band->position = {0, 26};
    band->tint = Color::Rgb(0xe0b040);
    band->cornerRadius = 8;
    auto* jewel = band->Add<UIImage>("Jewel");
    jewel->size = {18, 18};
    jewel->tint = Color::Rgb(0xd63a3a);
    jewel->cornerRadius = 9;
    _winnerGreekCrown->visible = false;
}

void UIProfileEndGame::InitializeProfile(bool result, const std::string& profileImage, const std::string& profileName) {
    _winnerGreekCrown->visible = result;
    // An empty path leaves the current picture in place, while the crown and the name are replaced
    // on every call.
    if (!profileImage.empty()) _profileImage->SetPicture(profileImage);
    _profileName->SetText(profileName);
}

}  // namespace ZQ::Table
