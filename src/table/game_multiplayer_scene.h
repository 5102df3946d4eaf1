// The online table scene (ZQ_Scenes::GAME_MULTIPLAYER): the table screen of the match the room has
// just handed over (OnlineMatchLauncher::Current()), for one visit. When the scene goes, the match
// goes with it: its logic first, while the panels it talks to still exist, then the match network
// controller. Where the table leads (back to the room, to the lobby, to the main menu) is the
// program's choice, set once in Exits().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene.h"

namespace ZQ::Table {

class UIGameMultiplayer;

class GameMultiplayerScene : public Platform::Scene {
public:
    struct Routes {
        std::function<void()> backToRoom;            // "play again": the room screen, same room
        std::function<void(bool toLobby)> leftMatch;  // left the match: the lobby, or the main menu
    };
    static Routes& Exits();

    ~GameMultiplayerScene() override;
    int LoadSteps() const override { return 2; }
    void LoadStep(int step) override;
    void OnActivated() override;
    bool CoversWindow() const override;

    UIGameMultiplayer* Screen() const { return _uiGame; }

private:
    UIGameMultiplayer* _uiGame = nullptr;
    std::uint64_t _pauseSubscription = 0;
    std::vector<std::shared_ptr<void>> _cardPictures;
};

}  // namespace ZQ::Table
