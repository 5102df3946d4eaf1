// The scenes of the two tutorials (ZQ_Scenes::TUTORIAL_PAULISTA and TUTORIAL_MINEIRO): the offline
// table scene with the tutorial's controller and table screen, on the tutorial's match options
// from its first load step (so the cards it decodes are the tutorial deck's). OpenTutorial is the
// one way the menus start a tutorial.
#pragma once

#include "engine/game_setup.h"
#include "platform/scene_manager.h"
#include "table/game_offline_scene.h"

namespace ZQ {
class GameControllerTutorial;
}

namespace ZQ::Tutorial {

class TutorialScene : public Table::GameOfflineScene {
public:
    explicit TutorialScene(GameMode form);
    void LoadStep(int step) override;

    GameControllerTutorial& TutorialController() { return *_tutorial; }

private:
    GameMode _form;
    GameControllerTutorial* _tutorial;
};

// The scene of the form's tutorial.
ZQ_Scenes TutorialSceneOf(GameMode form);
// Registers both tutorial scenes.
void RegisterScenes(Platform::SceneManager& scenes);
// Starts the form's tutorial: the analytics event "Settings:Tutorial:<form>", the scene through the
// loading overlay, then the menu music stops and the table shows.
void OpenTutorial(GameMode form);

}  // namespace ZQ::Tutorial
