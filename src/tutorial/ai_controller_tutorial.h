// The tutorial's bot: during the first two deals it plays the first card of its hand face up and
// accepts every truco, and in the first round of the second deal it asks truco before playing, so
// the overlay can point at the right cards and buttons. Once the tutorial is skipped, and from the
// third deal on, it decides as every bot does.
#pragma once

#include "ai/ai_controller.h"

namespace ZQ {

class GameControllerTutorial;

class AIControllerTutorial : public AIController {
public:
    AIControllerTutorial(GameControllerTutorial& game, Seat& seat);

    AIMoveDecision MakeMoveDecision() override;
    TrucoResponse MakeTrucoChallengeDecision() override;

private:
    // One of the first two deals, with the tutorial still on.
    bool Scripted() const;
    GameControllerTutorial& _game;
};

}  // namespace ZQ
