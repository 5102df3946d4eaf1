// The tour's map (UIScreen::TOUR): the form's state with its towns along the road, each pin
// showing its number, its stars and whether it is open; the two forms' tours to switch between, the
// stars won, the album of character cards, and the way back to the menu. A town opens its popup;
// a series that just ended is announced when the map shows again.
#pragma once

#include <string>
#include <vector>

#include "engine/game_setup.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "ui/ui_screen_base.h"
#include "ui/ui_widgets.h"

namespace ZQ::UI {

class UITownPopup;
class UICharacterCard;
class UICardAlbum;

class UITourScreen : public UIScreenBase {
public:
    static constexpr float MAP_TOP = 360;

    UITourScreen();
    void OnInitialize() override;

    void ShowForm(GameMode form);
    void OpenTown(const std::string& town);
    static void GoBack();

    Platform::UIImage* MapPicture() const { return _map; }
    Platform::UIButton* TownPin(const std::string& town) const;
    Platform::UIText* Stars() const { return _stars; }
    UITownPopup* TownPopup() const { return _town; }
    UICharacterCard* Card() const { return _card; }
    UICardAlbum* Album() const { return _album; }

private:
    void BuildTop();
    void BuildTowns();
    void AnnounceSeriesEnd();

    Platform::UIImage* _map;
    Platform::UINode* _pins;
    Platform::UIText* _title;
    Platform::UIText* _stars;
    Platform::UIButton* _cards;
    UIPillGroup* _forms;
    UITownPopup* _town;
    UICharacterCard* _card;
    UICardAlbum* _album;
};

}  // namespace ZQ::UI
