// The offline table scene (ZQ_Scenes::GAME_OFFLINE): it owns the match's game controller and the
// table screen for one visit. Once active, the screen switcher shows the table screen, which
// starts the match with the current match options. Leaving goes back to the main menu scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game_controller.h"
#include "platform/scene.h"
#include "table/ui_game.h"

namespace ZQ::Table {

class GameOfflineScene : public Platform::Scene {
public:
    GameOfflineScene();
    ~GameOfflineScene() override;
    int LoadSteps() const override { return 2; }
    void LoadStep(int step) override;
    void OnActivated() override;
    // The table's felt covers the window.
    bool CoversWindow() const override { return _uiGame && _uiGame->visible; }

    UIGame* Screen() const { return _uiGame; }
    // Decodes the pictures of the match's deck and the card back (kept in `kept` for the visit), so
    // no deal waits on a file. Every table scene does it while it loads.
    static void DecodeCardPictures(std::vector<std::shared_ptr<void>>& kept);
    GameController& Controller() { return *_controller; }

protected:
    // A table of another kind (the tutorial's): its own controller, and the screen made for it.
    using ScreenFactory = std::function<UIGame*(Platform::UINode& root, GameController& controller)>;
    GameOfflineScene(std::unique_ptr<GameController> controller, ScreenFactory makeScreen);
    // The characters of the table's bot seats, by seat id (none: the usual bots), seated as the
    // scene starts to load.
    std::vector<std::string> _seatCharacters;

private:
    void ApplyPlaySpeed(bool fast) const;

    ScreenFactory _makeScreen;
    // Declared before nothing that outlives it: the controller goes first, while the panels it
    // talks to still exist (the tree goes with the base class).
    std::unique_ptr<GameController> _controller;
    UIGame* _uiGame = nullptr;
    // Every card picture, decoded while the scene loads so no deal waits on a file (and kept for
    // the visit).
    std::vector<std::shared_ptr<void>> _cardPictures;
    float _basePace = 1.0f;  // the program's pace when the table opened
};

}  // namespace ZQ::Table
