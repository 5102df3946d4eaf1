/*
 * Creates both multiplayer screens when the scene loads and shows one of them when it is
 * activated. A flag that OpenOnRoomNext sets beforehand decides which, and it holds for one
 * activation only.
 */
#include "lobby/lobby_multiplayer_scene.h"

#include <utility>

#include "lobby/ui_lobby.h"
#include "lobby/ui_room_screen.h"
#include "platform/app.h"
#include "ui/ui_controller.h"

namespace ZQ::Lobby {

LobbyMultiplayerScene::~LobbyMultiplayerScene() = default;

void LobbyMultiplayerScene::LoadStep(int) {
    // Coming from a table: its pictures are of no use here.
    if (Platform::App* app = Platform::App::Current()) app->Render().Resources().ReleaseUnused();
    _lobby = Root().Add<UILobby>();
    _room = Root().Add<UIRoomScreen>();
}

namespace {
// Kept outside the scene object, which may not exist yet when the flag is set.
bool& OpenOnRoom() {
    static bool room = false;
    return room;
}
}  // namespace

void LobbyMultiplayerScene::OpenOnRoomNext() { OpenOnRoom() = true; }

void LobbyMultiplayerScene::OnActivated() {
    // Read and cleared in one step, so the activation after this one shows the lobby again.
    const bool room = std::exchange(OpenOnRoom(), false);
    UI::UIController::Main().UpdateSceneScreens(room ? UI::UIScreen::MULTIPLAYER_ROOM : UI::UIScreen::MULTIPLAYER_LOBBY, nullptr);
}

void LobbyMultiplayerScene::Register(Platform::App& app) {
    app.Scenes().Register(ZQ_Scenes::LOBBY_MULTIPLAYER, [] { return std::make_unique<LobbyMultiplayerScene>(); });
}

}  // namespace ZQ::Lobby
