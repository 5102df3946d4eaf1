/*
 * Answers moves, truco challenges and hand-of-11 challenges with AIDecisionMaker after a random
 * pause. Each entry point runs the base controller first and then, if the seat is still the
 * player's, starts a routine. Since play can move on during the wait, every routine checks the
 * seat again on waking and ends quietly if its question no longer stands.
 */
#include "online/match/auto_local_player_online_controller.h"

#include "ai/ai_decision_maker.h"
#include "core/random.h"
#include "engine/dealer.h"
#include "engine/game_host.h"
#include "online/match/player_online.h"

namespace ZQ::Multiplayer {

AutoLocalPlayerOnlineController::AutoLocalPlayerOnlineController(GameControllerMultiplayer& game, ZQ::Seat& seat,
                                                                 std::pair<float, float> p)
    : LocalPlayerOnlineController(game, seat), pause(p) {}

float AutoLocalPlayerOnlineController::DrawPause() const { return Core::Random::Range(pause.first, pause.second); }

void AutoLocalPlayerOnlineController::InitializeMyMove() {
    LocalPlayerOnlineController::InitializeMyMove();
    // The raised number outdates earlier waits: if a start takes 1 and a resume takes 2 before the
    // pause ends, the first routine wakes with 1, sees 2 and stops.
    if (Mine()) _routines.Start(MoveRoutine(++_move));
}

void AutoLocalPlayerOnlineController::ResumeMyMove() {
    LocalPlayerOnlineController::ResumeMyMove();
    if (Mine() && _player->IsMyTurn()) _routines.Start(MoveRoutine(++_move));
}

// Only the latest move start acts; a card the seat may no longer play is refused by the seat.
Core::Routine AutoLocalPlayerOnlineController::MoveRoutine(std::uint64_t move) {
    co_await Core::WaitSeconds{DrawPause()};
    if (move != _move || !Mine() || !_player->IsMyTurn() || !_player->CanUseCard() || !_player->HasCardsLeft()) co_return;
    const AIMoveDecision decision = AIDecisionMaker::MakeMoveDecision(_host, *_player);
    Dealer* dealer = _host.GetDealer();
    // Asking truco ends this routine without a card, so a later start or resume has to play it. If
    // the dealer does not allow the request, the decision's card is played instead.
    if (decision.AskTruco() && dealer && dealer->CanAskTruco(*_player)) {
        _player->AskTruco();
        co_return;
    }
    _player->UseCard(decision.Card(), decision.HideCard());
}

void AutoLocalPlayerOnlineController::StartTrucoChallengeReceivedRoutine(bool canRaise) {
    LocalPlayerOnlineController::StartTrucoChallengeReceivedRoutine(canRaise);
    if (Mine()) _truco = _routines.Start(TrucoRoutine(canRaise));
}

void AutoLocalPlayerOnlineController::StopAllTrucoChallengeReceivedRoutines() {
    // Zero means no answer is waiting, so repeated calls are harmless.
    if (_truco) _routines.Stop(_truco);
    _truco = 0;
}

Core::Routine AutoLocalPlayerOnlineController::TrucoRoutine(bool canRaise) {
    co_await Core::WaitSeconds{DrawPause()};
    // Cleared before answering, so that a stop call made during the answer does not try to stop
    // the routine that is running.
    _truco = 0;
    if (!Mine() || _player->CurrentAction() != PlayerAction::Thinking_TrucoChallenge) co_return;
    TrucoResponse answer = AIDecisionMaker::MakeTrucoChallengeDecision(_host, *_player);
    // A raise that is not allowed becomes an acceptance, not a refusal.
    if (answer == TrucoResponse::Raise && !canRaise) answer = TrucoResponse::Accept;
    _player->TrucoChallengeResponse(answer);
}

void AutoLocalPlayerOnlineController::StartHandOf11ChallengeRoutine() {
    LocalPlayerOnlineController::StartHandOf11ChallengeRoutine();
    if (Mine()) _routines.Start(HandOf11Routine());
}

Core::Routine AutoLocalPlayerOnlineController::HandOf11Routine() {
    co_await Core::WaitSeconds{DrawPause()};
    if (!Mine() || _player->CurrentAction() != PlayerAction::Thinking_HandOf11) co_return;
    _player->HandOf11ChallengeResponse(AIDecisionMaker::MakeHandOfElevenDecision(_host, *_player));
}

void AutoLocalPlayerOnlineController::Dispose() {
    // Stops the waiting routines before the base is disposed, since they would wake to use the
    // seat and host.
    _routines.StopAll();
    _truco = 0;
    LocalPlayerOnlineController::Dispose();
}

}  // namespace ZQ::Multiplayer
