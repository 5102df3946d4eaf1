/*
 * Builds the tour's map scene and table scene and registers a factory for each under its scene
 * name. The map scene adds its screen while loading and has it shown on activation; the table
 * scene reuses the offline table, with a factory function that swaps in the tour's end screen.
 */
#include "tour/tour_scenes.h"

#include "platform/app.h"
#include "tour/tour_flow.h"
#include "tour/ui_end_game_tour.h"
#include "tour/ui_tour_screen.h"
#include "ui/ui_controller.h"

namespace ZQ::UI {
namespace {

// The offline table with the tour's end screen.
class UIGameTour : public Table::UIGame {
public:
    explicit UIGameTour(GameController& controller) : UIGame(controller) { ReplaceEndScreen(std::make_unique<UIEndGameTour>()); }
};

Table::UIGame* MakeTourTable(Platform::UINode& root, GameController& controller) { return root.Add<UIGameTour>(controller); }

}  // namespace

void TourScene::LoadStep(int) { _screen = Root().Add<UITourScreen>(); }

void TourScene::OnActivated() {
    if (Platform::App* app = Platform::App::Current()) app->Render().Resources().ReleaseUnused();
    UIController::Main().UpdateSceneScreens(UIScreen::TOUR, nullptr);
}

TourTableScene::TourTableScene() : GameOfflineScene(std::make_unique<GameController>(), &MakeTourTable) {
    // Read at construction, so PlayNext must already have chosen the match; with none in play the
    // plan is empty.
    _seatCharacters = TourFlow::SeatPlan();
    Controller().SetLeaveHandler([] { TourFlow::BackToMap(); });
}

void RegisterTourScenes(Platform::SceneManager& scenes) {
    scenes.Register(ZQ_Scenes::TOUR, [] { return std::make_unique<TourScene>(); });
    scenes.Register(ZQ_Scenes::TOUR_TABLE, [] { return std::make_unique<TourTableScene>(); });
}

}  // namespace ZQ::UI
