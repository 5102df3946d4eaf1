/*
 * Adds the overlay's accept step to the ordinary handling of a truco challenge.
 */
#include "tutorial/human_controller_tutorial.h"

#include "tutorial/game_controller_tutorial.h"

namespace ZQ {

HumanControllerTutorial::HumanControllerTutorial(GameControllerTutorial& game, Seat& seat) : LocalPlayerController(game, seat), _game(game) {}

void HumanControllerTutorial::StartTrucoChallengeReceivedRoutine(bool canRaise) {
    // The base goes first: the step looks for the accept button 0.4 seconds later and drops its
    // dimming if it isn't shown.
    LocalPlayerController::StartTrucoChallengeReceivedRoutine(canRaise);
    ITutorialSteps* tutorial = _game.Tutorial();
    if (!tutorial || tutorial->SkippedTutorial()) return;
    if (_game.DealNumber() == 2 && _game.RoundNumber() == 1) tutorial->TrucoChallengeTurn2(*_player);
}

}  // namespace ZQ
