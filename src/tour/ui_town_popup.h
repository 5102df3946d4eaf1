// A town of the tour: its series of matches, each with the faces of the characters it is played
// against (and with, for a partner), the results of the series under way, the town's best stars,
// and the button that plays the next match. A face opens that character's card.
#pragma once

#include <string>
#include <vector>

#include "app/tour_progress.h"
#include "ui/ui_widgets.h"

namespace ZQ::UI {

class UICharacterCard;

class UITownPopup : public UIMenuPopup {
public:
    explicit UITownPopup(UICharacterCard& card);
    void Open(const App::TourMap& map, const std::string& town);

    Platform::UIButton* PlayButton() const { return _play; }
    const std::string& Town() const { return _town; }

private:
    void AddMatchRow(const App::TourMatch& match, int index, int next, const App::TourProgress& progress, const App::TourSeries* series);

    UICharacterCard& _card;
    Platform::UINode* _rows;
    Platform::UIText* _summary;
    Platform::UIButton* _play;
    std::string _town;
};

}  // namespace ZQ::UI
