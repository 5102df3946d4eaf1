// The game controller of the Paulista tutorial (and, through its Mineiro form, of both): a game of
// one player against one bot on the tutorial's own match options, with the tutorial dealer, the
// tutorial seats, and the step hooks of the first two deals, where the overlay is told what to
// show and some moves are held until the player has read it. Once the tutorial is skipped every
// hook takes the ordinary path. The player's own match options are put back when the tutorial
// ends; they are never stored.
#pragma once

#include <optional>

#include "game/game_controller.h"
#include "tutorial/tutorial_script.h"
#include "tutorial/tutorial_steps.h"

namespace ZQ {

class GameControllerTutorial : public GameController {
public:
    ~GameControllerTutorial() override;

    bool Setup() override;
    std::unique_ptr<PlayerController> AddHumanController(Seat& seat) override;
    std::unique_ptr<PlayerController> AddOtherPlayersController(Seat& seat) override;
    void SetupDealer() override;
    void PlayerStartMove(Player& p) override;
    void PlayersAcceptedTruco() override;
    void LeaveGame() override;

    // The form this tutorial teaches.
    virtual GameMode TutorialForm() const { return GameMode::Paulista; }
    // The overlay, found on the game screen on first use; null on a table without one.
    ITutorialSteps* Tutorial();
    bool SkippedTutorial();
    // The deal being played (1 for the first of the set) and its round (1 to 3).
    int DealNumber() const;
    int RoundNumber() const;

    // Writes the tutorial's options of the form into the match options, remembering the player's
    // own the first time (the scene does this before it loads the table's cards).
    void ForceMatchOptions(GameMode form);
    // Puts the player's own match options back; nothing when none were replaced.
    void RestoreMatchOptions();
    bool MatchOptionsForced() const { return setGameSetup; }

protected:
    ITutorialSteps* _uiTutorial = nullptr;
    bool setGameSetup = false;

private:
    std::optional<Tutorial::MatchOptions> _playerOptions;
};

}  // namespace ZQ
