/*
 * Turns the seat's events into buttons, sounds and vibration for the person at this device. A move
 * unlocks the hand and shows the move buttons, a pause takes both away, and a resume brings them
 * back only if the turn is still this seat's. The panel, the dealer and the buttons may each be
 * absent, so they are tested before use.
 */
#include "engine/local_player_controller.h"

#include "engine/action_buttons.h"
#include "engine/dealer.h"
#include "engine/feedback.h"
#include "engine/game_host.h"

namespace ZQ {

void LocalPlayerController::OnInitialize() {
    PlayerController::OnInitialize();
    // Must follow the base call, which creates _player and sets its weight to 1.
    _player->SetVoteWeight(LOCAL_VOTE_WEIGHT);
}

void LocalPlayerController::SetupPlayerInfo() { SetupPlayerInfo(_host.LocalProfileName()); }

void LocalPlayerController::SetupPlayerInfo(const std::string& p_name) {
    PlayerController::SetupPlayerInfo(p_name, _host.LocalProfileAvatar());
}

int LocalPlayerController::TrucoPointIndex() const {
    Dealer* dealer = _host.GetDealer();
    // Step 0 of the stake ladder stands in when there is no dealer or no current turn.
    return dealer && dealer->CurrentTurn() ? dealer->CurrentTurn()->TrucoPointIndex() : 0;
}

void LocalPlayerController::ShowMoveButtons() {
    if (_player->PlayerUI()) _player->PlayerUI()->UnlockHand();
    Dealer* dealer = _host.GetDealer();
    const bool canAsk = dealer && dealer->CanAskTruco(*_player);
    if (IActionButtons* buttons = _host.ActionButtons()) buttons->ShowMoveButtons(canAsk, TrucoPointIndex());
}

void LocalPlayerController::InitializeMyMove() {
    Feedback::PlaySound("your_turn");
    ShowMoveButtons();
    Feedback::Vibrate(VibrationCue::Short);
}

// Runs from Player::CompletedAction, after the card has left the hand.
void LocalPlayerController::EndMyMove() { _host.PlayerEndTurn(*_player, nullptr); }

void LocalPlayerController::PauseMyMove() {
    if (_player->PlayerUI()) _player->PlayerUI()->LockHand();
    if (IActionButtons* buttons = _host.ActionButtons()) buttons->HideButtons(nullptr);
}

void LocalPlayerController::ResumeMyMove() {
    if (_player->IsMyTurn()) ShowMoveButtons();
}

// Nothing to do when the card is announced; the turn is handed on in EndMyMove, which follows it.
void LocalPlayerController::FinishMyTurn(ZQ::Player&, const Card&, bool) {}

void LocalPlayerController::StartTrucoChallengeReceivedRoutine(bool canRaise) {
    if (IActionButtons* buttons = _host.ActionButtons()) buttons->ShowTrucoAnswerButtons(canRaise, TrucoPointIndex());
    Feedback::Vibrate(VibrationCue::ThreeTimes);
}

void LocalPlayerController::StartHandOf11ChallengeRoutine() {
    if (IActionButtons* buttons = _host.ActionButtons()) buttons->ShowHandOf11Buttons();
}

}  // namespace ZQ
