/*
 * Labels the match result as "Tutorial" and runs the optional BeforeLeaving hook ahead of the base
 * class's own leaving.
 */
#include "tutorial/ui_end_game_tutorial.h"

namespace ZQ::Tutorial {

void UIEndGameTutorial::SendAnalytics(bool humanIsWinner) { LogAnalytics(humanIsWinner, "Tutorial"); }

void UIEndGameTutorial::LeaveGame(ZQ_Scenes sceneToGo, UI::UIScreen screenName) {
    if (BeforeLeaving) BeforeLeaving();
    UIEndGame::LeaveGame(sceneToGo, screenName);
}

}  // namespace ZQ::Tutorial
