// The end screen of the tutorial: the offline one, reporting the match as a tutorial, and giving
// the tutorial the moment before it leaves the table (to put the player's match options back).
#pragma once

#include <functional>

#include "table/ui_end_game.h"

namespace ZQ::Tutorial {

class UIEndGameTutorial : public Table::UIEndGame {
public:
    void SendAnalytics(bool humanIsWinner) override;
    void LeaveGame(ZQ_Scenes sceneToGo, UI::UIScreen screenName) override;

    std::function<void()> BeforeLeaving;
};

}  // namespace ZQ::Tutorial
