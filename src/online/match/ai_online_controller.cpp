/*
 * Lets the inherited bot logic act only where the network controller reports the acting master.
 * Each gated override asks again when called, so a change of master takes effect from the next
 * call without any notification here. CheckPlayerTurn() maps the seat's current action to the
 * matching challenge or move.
 */
#include "online/match/ai_online_controller.h"

#include "online/match/game_controller_multiplayer.h"
#include "online/match/player_online.h"
#include "online/match/zq_game_network_controller.h"

namespace ZQ::Multiplayer {

AiOnlineController::AiOnlineController(GameControllerMultiplayer& game, Seat& seat) : AIController(game, seat), _game(game) {}

bool AiOnlineController::OnMaster() const { return _game.Network().ActingMaster(); }

void AiOnlineController::InitializeMyMove() {
    if (OnMaster()) AIController::InitializeMyMove();
}

void AiOnlineController::ResumeMyMove() {
    if (OnMaster()) AIController::ResumeMyMove();
}

void AiOnlineController::FinishMyTurn(ZQ::Player& player, const Card& card, bool isHided) {
    if (OnMaster()) AIController::FinishMyTurn(player, card, isHided);
}

void AiOnlineController::StartTrucoChallengeReceivedRoutine(bool canRaise) {
    if (OnMaster()) AIController::StartTrucoChallengeReceivedRoutine(canRaise);
}

// Not gated, so a routine started while this client was master can still be stopped after the role
// has moved on.
void AiOnlineController::StopAllTrucoChallengeReceivedRoutines() { AIController::StopAllTrucoChallengeReceivedRoutines(); }

void AiOnlineController::StartHandOf11ChallengeRoutine() {
    if (OnMaster()) AIController::StartHandOf11ChallengeRoutine();
}

void AiOnlineController::CheckPlayerTurn() {
    // The cast is unchecked: this controller must sit on a PlayerOnline seat.
    auto& seat = static_cast<PlayerOnline&>(*_player);
    switch (seat.CurrentAction()) {
        case PlayerAction::Thinking_HandOf11: seat.ReceiveHandOf11Challenge(); break;
        case PlayerAction::Thinking_TrucoChallenge: ReceivedTrucoChallenge(false); break;
        case PlayerAction::ChoosingCard:
            if (seat.IsMyTurn() && OnMaster()) seat.StartMove();
            break;
        default: break;
    }
}

}  // namespace ZQ::Multiplayer
