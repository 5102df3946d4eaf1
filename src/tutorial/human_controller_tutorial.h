// The human seat of the tutorial: as on any table, plus, when the bot asks truco in the first
// round of the second deal, the overlay's step that leads the player to accept.
#pragma once

#include "engine/local_player_controller.h"

namespace ZQ {

class GameControllerTutorial;

class HumanControllerTutorial : public LocalPlayerController {
public:
    HumanControllerTutorial(GameControllerTutorial& game, Seat& seat);

    void StartTrucoChallengeReceivedRoutine(bool canRaise) override;

private:
    GameControllerTutorial& _game;
};

}  // namespace ZQ
