#include "tutorial/game_controller_tutorial_mineiro.h"

namespace ZQ {

// The Mineiro options go in first, so the Paulista controller finds them set and keeps them.
bool GameControllerTutorialMineiro::Setup() {
    if (!setGameSetup) ForceMatchOptions(GameMode::Mineiro);
    return GameControllerTutorial::Setup();
}

}  // namespace ZQ
