// The splash scene (ZQ_Scenes::SPLASH): the felt, the table frame and the splash screen, shown by
// the screen switcher as soon as the scene is active.
#pragma once

#include "platform/scene.h"

namespace ZQ::UI {

class SplashScene : public Platform::Scene {
public:
    void LoadStep(int step) override;
    void OnActivated() override;
};

}  // namespace ZQ::UI
