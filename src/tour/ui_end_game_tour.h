// The end screen of a tour match: the offline one, reporting the match as the tour's, writing the
// result to the tour's progress, offering the series' next match (while there is one) and the way
// back to the tour's map in place of playing again and leaving to the menu.
#pragma once

#include "table/ui_end_game.h"

namespace ZQ::UI {

class UIEndGameTour : public Table::UIEndGame {
public:
    static constexpr const char* KEY_NEXT = "txt_tour_next-match";
    static constexpr const char* KEY_MAP = "txt_tour_back-to-map";

    UIEndGameTour();
    void ShowResults(TeamsName winnerTeam, bool humanIsWinner) override;
    void SendAnalytics(bool humanIsWinner) override;
    void ClickLeave() override;
    void ClickPlayAgain() override;
};

}  // namespace ZQ::UI
