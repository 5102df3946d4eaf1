/*
 * Puts a gate in front of the offline human controller: starting or resuming a move and both kinds
 * of answer reach the base class only while Mine holds. Ending and pausing pass through in either
 * case, so a move under way can still be stopped after the seat has gone to a bot. CheckPlayerTurn
 * restores the seat by its current action, through the same PlayerOnline calls that open a move or
 * a challenge.
 */
#include "online/match/local_player_online_controller.h"

#include "core/log.h"
#include "engine/action_buttons.h"
#include "engine/dealer.h"
#include "online/match/game_controller_multiplayer.h"
#include "online/match/player_online.h"

namespace ZQ::Multiplayer {

LocalPlayerOnlineController::LocalPlayerOnlineController(GameControllerMultiplayer& game, ZQ::Seat& seat)
    : LocalPlayerController(game, seat), _game(game) {}

ZQ::Player* LocalPlayerOnlineController::AddPlayerComponent() {
    // Creates the player only when the seat has none. One already there must be a PlayerOnline,
    // because OnlineSeat casts without a check.
    if (!_seat.player) _seat.player = std::make_unique<PlayerOnline>();
    return _seat.player.get();
}

PlayerOnline* LocalPlayerOnlineController::OnlineSeat() const { return static_cast<PlayerOnline*>(_player); }

// Tests for a player first, so it answers false rather than failing before the seat has one.
bool LocalPlayerOnlineController::Mine() const { return OnlineSeat() && OnlineSeat()->IsOnline(); }

void LocalPlayerOnlineController::SetupPlayerInfo(const std::string& p_name, const std::string& p_avatarName) {
    // Calls PlayerController directly, passing over LocalPlayerController, so the name and avatar
    // given are handed on as they are.
    PlayerController::SetupPlayerInfo(p_name, p_avatarName);
}

void LocalPlayerOnlineController::InitializeMyMove() {
    Core::Log::Infof("Human {} Initialize move", _seat.name);
    if (!Mine()) {
        // The return alone would leave the card permission as it was; clearing it keeps the local
        // hand from playing for a seat that is not the player's now.
        _player->SetCanUseCard(false);
        return;
    }
    LocalPlayerController::InitializeMyMove();
}

void LocalPlayerOnlineController::EndMyMove() { LocalPlayerController::EndMyMove(); }
void LocalPlayerOnlineController::PauseMyMove() { LocalPlayerController::PauseMyMove(); }

void LocalPlayerOnlineController::ResumeMyMove() {
    // The same rule as in InitializeMyMove: resuming must not hand the cards back while the seat
    // is not the player's.
    if (Mine()) LocalPlayerController::ResumeMyMove();
    else _player->SetCanUseCard(false);
}

void LocalPlayerOnlineController::StartTrucoChallengeReceivedRoutine(bool canRaise) {
    if (Mine()) LocalPlayerController::StartTrucoChallengeReceivedRoutine(canRaise);
}

void LocalPlayerOnlineController::StartHandOf11ChallengeRoutine() {
    if (Mine()) LocalPlayerController::StartHandOf11ChallengeRoutine();
}

void LocalPlayerOnlineController::CheckPlayerTurn(const SavedPlayerData& savedData) {
    // Dereferenced without a check, so the seat must already have its player when this is called.
    PlayerOnline& seat = *OnlineSeat();
    Core::Log::Infof("Returning Player -- Checking Turn {}", static_cast<int>(seat.CurrentAction()));
    Dealer* dealer = _host.GetDealer();
    switch (seat.CurrentAction()) {
        case PlayerAction::Idle:
            // Nothing is pending, so the hand is locked and buttons left from before the update
            // are hidden.
            if (seat.PlayerUI()) seat.PlayerUI()->LockHand();
            if (IActionButtons* buttons = _host.ActionButtons()) buttons->HideButtons(nullptr);
            break;
        case PlayerAction::ChoosingCard:
            // The time already used is passed on, so the player does not get a full new period:
            // with 20 seconds in all and 8 used, 12 remain.
            if (seat.IsMyTurn()) seat.StartMove(savedData.elapsedMoveTime);
            break;
        case PlayerAction::SelectedCard_WaitingEndMove:
            // The card is already chosen, so the move is ended before the card is used; no new
            // choice opens.
            seat.EndMove();
            seat.CallUseCardAfterAnimation();
            break;
        case PlayerAction::Asking_TrucoChallenge:
            if (seat.PlayerUI()) seat.PlayerUI()->ShowBubble(PlayerBubble::AskingTruco);
            break;
        case PlayerAction::Thinking_TrucoChallenge: {
            const TeamsName other = seat.TeamName() == TeamsName::A ? TeamsName::B : TeamsName::A;
            // The challenger is the team the seat is not in. A missing dealer counts as "cannot
            // raise", so the answer can still be given.
            seat.ReceiveTrucoChallenge(savedData.elapsedMoveTime, other, dealer && dealer->CanRaiseTrucoChallenge());
            break;
        }
        case PlayerAction::Thinking_HandOf11: seat.ReceiveHandOf11Challenge(savedData.elapsedMoveTime); break;
        case PlayerAction::Answer_TrucoChallenge_Accepted:
            if (seat.PlayerUI()) seat.PlayerUI()->ShowBubble(PlayerBubble::TrucoAccepted);
            break;
        case PlayerAction::Answer_HandOf11_Accepted:
            if (seat.PlayerUI()) seat.PlayerUI()->ShowBubble(PlayerBubble::HandOf11Accepted);
            break;
        case PlayerAction::Answer_TrucoChallenge_Declined:
            if (seat.PlayerUI()) seat.PlayerUI()->ShowBubble(PlayerBubble::TrucoDeclined);
            break;
        case PlayerAction::Answer_HandOf11_Declined:
            if (seat.PlayerUI()) seat.PlayerUI()->ShowBubble(PlayerBubble::HandOf11Declined);
            break;
        case PlayerAction::Thinking_SkipTurn: break;
    }
}

}  // namespace ZQ::Multiplayer
