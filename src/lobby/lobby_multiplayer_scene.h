// The multiplayer scene: the lobby screen and the room screen side by side, one shown at a time by
// the screen switcher (the lobby first). Registered under ZQ_Scenes::LOBBY_MULTIPLAYER.
#pragma once

#include "core/event.h"
#include "platform/scene.h"

namespace ZQ::Platform {
class App;
}

namespace ZQ::Lobby {

class UILobby;
class UIRoomScreen;

class LobbyMultiplayerScene : public Platform::Scene {
public:
    ~LobbyMultiplayerScene() override;
    void LoadStep(int step) override;
    void OnActivated() override;

    UILobby* Lobby() const { return _lobby; }
    UIRoomScreen* Room() const { return _room; }

    static void Register(Platform::App& app);
    // The next time the scene opens, it opens on the room screen (back from a match, still in the
    // room) instead of the lobby.
    static void OpenOnRoomNext();

private:
    UILobby* _lobby = nullptr;
    UIRoomScreen* _room = nullptr;
};

}  // namespace ZQ::Lobby
