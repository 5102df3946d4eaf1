/*
 * Picks, each time the bot is asked, between a fixed answer and the ordinary AI. Deal number and
 * skip state are read afresh from the game controller, so a skip takes effect at the bot's next
 * decision.
 */
#include "tutorial/ai_controller_tutorial.h"

#include "tutorial/game_controller_tutorial.h"

namespace ZQ {

AIControllerTutorial::AIControllerTutorial(GameControllerTutorial& game, Seat& seat) : AIController(game, seat), _game(game) {}

bool AIControllerTutorial::Scripted() const {
    const int deal = _game.DealNumber();
    return (deal == 1 || deal == 2) && !_game.SkippedTutorial();
}

AIMoveDecision AIControllerTutorial::MakeMoveDecision() {
    // An empty hand goes to the base class, since GetCard(0) below needs a card.
    if (!Scripted() || !_player->HasCardsLeft()) return AIController::MakeMoveDecision();
    const bool askTruco = _game.DealNumber() == 2 && _game.RoundNumber() == 1;
    return AIMoveDecision(_player->Hand().GetCard(0), false, askTruco);
}

TrucoResponse AIControllerTutorial::MakeTrucoChallengeDecision() {
    return Scripted() ? TrucoResponse::Accept : AIController::MakeTrucoChallengeDecision();
}

}  // namespace ZQ
