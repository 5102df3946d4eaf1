// The game controller of the Mineiro tutorial: the same game and steps as the Paulista one, on the
// Mineiro options, which it writes before the Paulista controller would write its own.
#pragma once

#include "tutorial/game_controller_tutorial.h"

namespace ZQ {

class GameControllerTutorialMineiro : public GameControllerTutorial {
public:
    bool Setup() override;
    GameMode TutorialForm() const override { return GameMode::Mineiro; }
};

}  // namespace ZQ
