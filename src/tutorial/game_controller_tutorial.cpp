/*
 * Steers a tutorial match by overriding the base controller's setup and turn hooks. The dealer's
 * current set and round give a deal and round number, and that pair picks the overlay step. A held
 * step receives the rest of the turn as a continuation, so the game goes on only when the overlay
 * runs it; without an overlay, or after a skip, the base method runs directly.
 */
#include "tutorial/game_controller_tutorial.h"

#include "core/log.h"
#include "engine/game_set.h"
#include "tutorial/ai_controller_tutorial.h"
#include "tutorial/dealer_tutorial_paulista.h"
#include "tutorial/human_controller_tutorial.h"

namespace ZQ {

GameControllerTutorial::~GameControllerTutorial() { RestoreMatchOptions(); }

void GameControllerTutorial::ForceMatchOptions(GameMode form) {
    // Saved on the first call only: a second save would take the tutorial's options for the
    // player's.
    if (!_playerOptions) _playerOptions = Tutorial::MatchOptions::Current();
    Tutorial::MatchOptions::Tutorial(form).Apply();
    setGameSetup = true;
}

void GameControllerTutorial::RestoreMatchOptions() {
    if (!_playerOptions) return;
    _playerOptions->Apply();
    // Emptied so that the end screen, LeaveGame and the destructor can each call this, and only
    // the first writes.
    _playerOptions.reset();
}

bool GameControllerTutorial::Setup() {
    // Options already written by the scene or the Mineiro controller must not be replaced with
    // Paulista ones.
    if (!setGameSetup) ForceMatchOptions(GameMode::Paulista);
    return GameController::Setup();
}

std::unique_ptr<PlayerController> GameControllerTutorial::AddHumanController(Seat& seat) {
    return std::make_unique<HumanControllerTutorial>(*this, seat);
}

std::unique_ptr<PlayerController> GameControllerTutorial::AddOtherPlayersController(Seat& seat) {
    return std::make_unique<AIControllerTutorial>(*this, seat);
}

void GameControllerTutorial::SetupDealer() { _dealer = std::make_unique<DealerTutorialPaulista>(*this); }

ITutorialSteps* GameControllerTutorial::Tutorial() {
    // A failed lookup leaves the pointer null, so the next call searches again.
    if (!_uiTutorial) _uiTutorial = dynamic_cast<ITutorialSteps*>(UIGameController());
    return _uiTutorial;
}

bool GameControllerTutorial::SkippedTutorial() {
    ITutorialSteps* t = Tutorial();
    return t && t->SkippedTutorial();
}

int GameControllerTutorial::DealNumber() const {
    GameSet* set = _dealer ? _dealer->CurrentSet() : nullptr;
    // Counts the turn in play: one turn in the set means deal 1, and 0 means there is no dealer or
    // set yet.
    return set ? static_cast<int>(set->Turns().size()) : 0;
}

int GameControllerTutorial::RoundNumber() const { return _dealer ? _dealer->CurrentRoundIndex() : 0; }

void GameControllerTutorial::PlayerStartMove(Player& p) {
    ITutorialSteps* t = Tutorial();
    if (!t || t->SkippedTutorial() || p.SeatId() != LocalPlayerSeatId()) return GameController::PlayerStartMove(p);
    // Names the base method, as a virtual call would open the same step again. The player is
    // captured by reference and must outlive the step.
    auto start = [this, &p] { GameController::PlayerStartMove(p); };
    const int deal = DealNumber();
    const int round = RoundNumber();
    if (deal == 1 && round == 1) return t->DisplayPlayerHand(p, start);
    if (deal == 1 && round == 2) return t->ShowStep7NewRound(p, start);
    if (deal == 2 && round == 1) return t->ShowStep13(p, start);
    if (deal == 1 && round == 3) t->ShowStep8NewRound(p);
    GameController::PlayerStartMove(p);
    if (deal == 2 && round == 2) t->ShowStep14(p);
}

void GameControllerTutorial::PlayersAcceptedTruco() {
    ITutorialSteps* t = Tutorial();
    auto accept = [this] { GameController::PlayersAcceptedTruco(); };
    if (t && !t->SkippedTutorial()) {
        const int deal = DealNumber();
        const int round = RoundNumber();
        // The step ends with the tap that plays the last card, so the move comes back at once:
        // the card must find its move open (the dealer refuses a card while a truco is pending).
        if (deal == 1 && round == 3) return t->ShowStep10AcceptTruco([this] { _dealer->ResumeGameAfterTruco(); });
        if (deal == 2 && round == 2) return t->ShowStep15(accept);
    }
    // Accepts at once in rounds with no step, such as deal 1, round 2.
    accept();
}

void GameControllerTutorial::LeaveGame() {
    RestoreMatchOptions();
    GameController::LeaveGame();
}

}  // namespace ZQ
