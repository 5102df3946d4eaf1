// The tour's two scenes: the map (ZQ_Scenes::TOUR, its screen UIScreen::TOUR) and the tour's table
// (ZQ_Scenes::TOUR_TABLE): the offline table with the characters of the match being played in its
// bot seats and the tour's end screen, which leads back to the map, as leaving the match does.
#pragma once

#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "table/game_offline_scene.h"

namespace ZQ::UI {

class UITourScreen;

class TourScene : public Platform::Scene {
public:
    void LoadStep(int step) override;
    void OnActivated() override;
    bool CoversWindow() const override { return true; }
    UITourScreen* Screen() const { return _screen; }

private:
    UITourScreen* _screen = nullptr;
};

class TourTableScene : public Table::GameOfflineScene {
public:
    TourTableScene();
};

void RegisterTourScenes(Platform::SceneManager& scenes);

}  // namespace ZQ::UI
