/*
 * Puts a table screen on the match OnlineMatchLauncher holds and ties both to one visit: step 0
 * builds the screen hidden, step 1 decodes the cards, activation shows it. The screen's ways out
 * go through the shared Exits() routes, and a route left unset does nothing. With no match,
 * _uiGame stays null and activation leaves at once.
 */
#include "table/game_multiplayer_scene.h"

#include "audio/sound_manager.h"
#include "core/log.h"
#include "online/match/game_settings_multiplayer.h"
#include "online/match/online_match_launcher.h"
#include "online/match/zq_game_network_controller.h"
#include "platform/app.h"
#include "table/game_offline_scene.h"
#include "table/ui_game_multiplayer.h"
#include "ui/scene_loader.h"
#include "ui/ui_controller.h"

namespace ZQ::Table {

using Multiplayer::OnlineMatchLauncher;

// One set for the whole program, created on the first call, so it outlives each scene.
GameMultiplayerScene::Routes& GameMultiplayerScene::Exits() {
    static Routes routes;
    return routes;
}

GameMultiplayerScene::~GameMultiplayerScene() {
    // The pause handler holds the match by raw pointer, so it goes before EndOnlineMatch below. An
    // id of 0 means LoadStep never subscribed.
    if (Platform::App* app = Platform::App::Current(); app && _pauseSubscription) app->OnApplicationPause.Remove(_pauseSubscription);
    if (_uiGame) {
        _uiGame->Dispose();
        _uiGame->ReleaseMatch();
    }
    OnlineMatchLauncher::EndOnlineMatch();
}

void GameMultiplayerScene::LoadStep(int step) {
    if (step == 1) {
        GameOfflineScene::DecodeCardPictures(_cardPictures);
        return;
    }
    Multiplayer::ZQGameNetworkController* match = OnlineMatchLauncher::Current();
    if (!match) {
        Core::Log::Error("The online table opened with no match handed over");
        return;
    }
    _uiGame = Root().Add<UIGameMultiplayer>(*match, Multiplayer::GameSettingsMultiplayer::Load());
    _uiGame->visible = false;
    _uiGame->onBackToRoom = [] {
        if (Exits().backToRoom) Exits().backToRoom();
    };
    _uiGame->onLeftMatch = [](bool toLobby) {
        if (Exits().leftMatch) Exits().leftMatch(toLobby);
    };
    // The app going to the background is a pause of the match: the room is told, and coming back
    // brings the match up to date.
    if (Platform::App* app = Platform::App::Current())
        _pauseSubscription = app->OnApplicationPause.Add([match](bool paused) { match->OnApplicationPause(paused); });
}

void GameMultiplayerScene::OnActivated() {
    if (!_uiGame) {
        // Nothing to play: back where online play starts.
        if (Exits().leftMatch) Exits().leftMatch(false);
        return;
    }
    UI::UIController::Main().UpdateSceneScreens(UI::UIScreen::GAME, nullptr);
}

// False while loading and when there was no match, as no visible felt hides what lies behind.
bool GameMultiplayerScene::CoversWindow() const { return _uiGame && _uiGame->visible; }

}  // namespace ZQ::Table
