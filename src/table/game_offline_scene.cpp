#include "table/game_offline_scene.h"

#include <algorithm>

#include "ai/character_seating.h"
#include "app/global.h"
#include "audio/sound_manager.h"
#include "core/routines.h"
#include "platform/app.h"
#include "platform/tween.h"
#include "table/card_pictures.h"
#include "table/table_layout.h"
#include "ui/scene_loader.h"
#include "ui/ui_controller.h"

namespace ZQ::Table {

GameOfflineScene::GameOfflineScene() : GameOfflineScene(std::make_unique<GameController>(), nullptr) {}

GameOfflineScene::GameOfflineScene(std::unique_ptr<GameController> controller, ScreenFactory makeScreen)
    : _makeScreen(std::move(makeScreen)), _controller(std::move(controller)), _basePace(Core::Scheduler::Main().TimeScale()) {
    // Leaving the match goes back to the menu; the music stops once the menu is up.
    _controller->SetLeaveHandler([] {
        UI::SceneLoader::Load(ZQ_Scenes::MAIN_MENU, [] { Audio::SoundManager::StopSound("game_music", UIGame::GAME_MUSIC_ID); });
    });
}

// Faster play runs the whole flow of the table quicker: every timed wait (the bots' pauses, the
// table's pauses between steps) and every animation, in step, so nothing overlaps that did not.
// It multiplies the pace the program runs at (the client's --speed), which leaving gives back.
void GameOfflineScene::ApplyPlaySpeed(bool fast) const {
    const float speed = _basePace * (fast ? App::Global::FAST_PLAY_SPEED : 1.0f);
    Core::Scheduler::Main().SetTimeScale(speed);
    Platform::TweenManager::Main().SetTimeScale(speed);
}

GameOfflineScene::~GameOfflineScene() {
    if (_uiGame) _uiGame->Dispose();
    _controller.reset();
    ApplyPlaySpeed(false);
}

void GameOfflineScene::LoadStep(int step) {
    if (step == 0) {
        CharacterSeating::Set(_seatCharacters);
        _uiGame = _makeScreen ? _makeScreen(Root(), *_controller) : Root().Add<UIGame>(*_controller);
        _uiGame->visible = false;
        return;
    }
    DecodeCardPictures(_cardPictures);
}

void GameOfflineScene::DecodeCardPictures(std::vector<std::shared_ptr<void>>& kept) {
    Platform::App* app = Platform::App::Current();
    if (!app) return;
    auto& pictures = app->Render().Resources();
    // No card is ever drawn wider than a card of the local hand: the faces are kept at that size in
    // the window's pixels, not at their files' (a quarter of the memory or less in most windows).
    pictures.LimitWidth(CardFolder(), Layout::LOCAL_CARD.x);
    kept.push_back(pictures.Texture(CardBackPicture()));
    const auto settings = GameSetup::LoadGameSettings();
    if (!settings) return;
    // Only the cards of this match's deck ("4/5/6/7/Q/J/K/A/2/3"), in every suit.
    std::string values = settings->Cards();
    for (std::size_t start = 0; start < values.size();) {
        const std::size_t end = std::min(values.find('/', start), values.size());
        const std::string value = values.substr(start, end - start);
        for (char16_t suit : {u'D', u'S', u'H', u'C'})
            if (!value.empty()) kept.push_back(pictures.Texture(CardPicture(Card(value, suit))));
        start = end + 1;
    }
}

void GameOfflineScene::OnActivated() {
    if (_uiGame) _uiGame->EnableFastPlay([this](bool fast) { ApplyPlaySpeed(fast); });
    UI::UIController::Main().UpdateSceneScreens(UI::UIScreen::GAME, nullptr);
}

}  // namespace ZQ::Table
