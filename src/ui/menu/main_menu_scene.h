// The main-menu scene (ZQ_Scenes::MAIN_MENU): the main menu screen, shown by the screen switcher as
// soon as the scene is active, after the pictures the last scene no longer uses are released.
#pragma once

#include "platform/scene.h"

namespace ZQ::UI {

class MainMenuScene : public Platform::Scene {
public:
    void LoadStep(int step) override;
    void OnActivated() override;
};

}  // namespace ZQ::UI
