/*
 * Builds either tutorial's scene and opens it. The form picks the controller, and the base scene
 * receives it together with a factory for the tutorial screen. Opening goes through the scene
 * loader, whose callback does the work that has to wait for the load.
 */
#include "tutorial/tutorial_scene.h"

#include <algorithm>

#include "audio/sound_manager.h"
#include "tutorial/game_controller_tutorial_mineiro.h"
#include "tutorial/ui_game_tutorial.h"
#include "ui/analytics_sink.h"
#include "ui/scene_loader.h"
#include "ui/ui_controller.h"

namespace ZQ::Tutorial {

namespace {
constexpr int MENU_MUSIC_ID = 1;

std::unique_ptr<GameController> MakeController(GameMode form) {
    if (form == GameMode::Mineiro) return std::make_unique<GameControllerTutorialMineiro>();
    return std::make_unique<GameControllerTutorial>();
}

// The cast relies on MakeController, whose two results are both GameControllerTutorial objects.
Table::UIGame* MakeScreen(Platform::UINode& root, GameController& controller) {
    return root.Add<UIGameTutorial>(static_cast<GameControllerTutorial&>(controller));
}
}  // namespace

// The base is built first, so Controller() already returns the object made here; _tutorial is just
// a typed pointer to it.
TutorialScene::TutorialScene(GameMode form)
    : GameOfflineScene(MakeController(form), &MakeScreen), _form(form), _tutorial(static_cast<GameControllerTutorial*>(&Controller())) {}

void TutorialScene::LoadStep(int step) {
    // Runs ahead of the base step; the controller's Setup later finds the options forced and
    // leaves them alone.
    if (step == 0) _tutorial->ForceMatchOptions(_form);
    GameOfflineScene::LoadStep(step);
}

ZQ_Scenes TutorialSceneOf(GameMode form) { return form == GameMode::Mineiro ? ZQ_Scenes::TUTORIAL_MINEIRO : ZQ_Scenes::TUTORIAL_PAULISTA; }

void RegisterScenes(Platform::SceneManager& scenes) {
    scenes.Register(ZQ_Scenes::TUTORIAL_PAULISTA, [] { return std::make_unique<TutorialScene>(GameMode::Paulista); });
    scenes.Register(ZQ_Scenes::TUTORIAL_MINEIRO, [] { return std::make_unique<TutorialScene>(GameMode::Mineiro); });
}

void OpenTutorial(GameMode form) {
    UI::AnalyticsSink::Send(std::string("Settings:Tutorial:") + ToString(form));
    UI::SceneLoader::Load(TutorialSceneOf(form), [] {
        Audio::SoundManager::StopSound("main_screen_music", MENU_MUSIC_ID);
        // The scene shows its table when it becomes active; showing it again would rebuild it.
        UI::UIController& screens = UI::UIController::Main();
        const auto& listed = screens.Screens();
        // A GAME screen that is listed but hidden does not count, so it still gets shown below.
        const bool shown = std::any_of(listed.begin(), listed.end(), [](UI::UIScreenBase* s) { return s->ScreenId() == UI::UIScreen::GAME && s->visible; });
        if (!shown) screens.UpdateSceneScreens(UI::UIScreen::GAME, nullptr);
    });
}

}  // namespace ZQ::Tutorial
