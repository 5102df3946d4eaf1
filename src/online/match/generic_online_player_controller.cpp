/*
 * Runs a seat whose decisions come from elsewhere: the hooks that would start a move or an answer
 * only log or do nothing. CheckPlayerCurrentAction is the active part, turning the seat's current
 * action back into a running timer, a pending card or a bubble. It reads the action from the
 * player object and takes only the time already used from the saved data.
 */
#include "online/match/generic_online_player_controller.h"

#include "core/log.h"
#include "engine/dealer.h"
#include "engine/game_host.h"
#include "online/match/player_online.h"

namespace ZQ::Multiplayer {

void GenericOnlinePlayerController::OnInitialize() {
    PlayerController::OnInitialize();
    // Set after the base initialisation, so this weight replaces one set there.
    _player->SetVoteWeight(VOTE_WEIGHT);
}

ZQ::Player* GenericOnlinePlayerController::AddPlayerComponent() {
    // A player object already on the seat is kept, so calling this again loses no state.
    if (!_seat.player) _seat.player = std::make_unique<PlayerGenericOnline>();
    return _seat.player.get();
}

// The base version is not called, so nothing here starts a choice for the seat.
void GenericOnlinePlayerController::InitializeMyMove() { Core::Log::Infof("Generic {} Initialize move", _seat.name); }

// The answer comes from the seat's own client.
void GenericOnlinePlayerController::StartTrucoChallengeReceivedRoutine(bool) {}
void GenericOnlinePlayerController::StartHandOf11ChallengeRoutine() {}

void GenericOnlinePlayerController::CheckPlayerCurrentAction(const SavedPlayerData& savedData) {
    // The cast is unchecked: the seat's player must be a PlayerOnline or derive from it.
    auto& seat = static_cast<PlayerOnline&>(*_player);
    Core::Log::Infof("Generic player {} - Checking Turn {}", _seat.name, static_cast<int>(seat.CurrentAction()));
    Dealer* dealer = _host.GetDealer();
    IPlayerUI* ui = seat.PlayerUI();
    switch (seat.CurrentAction()) {
        case PlayerAction::ChoosingCard:
            // A seat marked as choosing gets its timer back only if the turn is really its own;
            // otherwise nothing starts.
            if (seat.IsMyTurn()) seat.StartMove(savedData.elapsedMoveTime);
            break;
        case PlayerAction::SelectedCard_WaitingEndMove: seat.CallUseCardAfterAnimation(); break;
        case PlayerAction::Asking_TrucoChallenge:
            if (ui) ui->ShowBubble(PlayerBubble::AskingTruco);
            break;
        case PlayerAction::Thinking_TrucoChallenge: {
            // The challenge comes from the opposing team, so a seat of team A is challenged by B.
            // Without a dealer, raising is reported as not possible.
            const TeamsName other = seat.TeamName() == TeamsName::A ? TeamsName::B : TeamsName::A;
            seat.ReceiveTrucoChallenge(savedData.elapsedMoveTime, other, dealer && dealer->CanRaiseTrucoChallenge());
            break;
        }
        case PlayerAction::Thinking_HandOf11: seat.ReceiveHandOf11Challenge(savedData.elapsedMoveTime); break;
        case PlayerAction::Answer_TrucoChallenge_Accepted:
            if (ui) ui->ShowBubble(PlayerBubble::TrucoAccepted);
            break;
        case PlayerAction::Answer_HandOf11_Accepted:
            if (ui) ui->ShowBubble(PlayerBubble::HandOf11Accepted);
            break;
        case PlayerAction::Answer_TrucoChallenge_Declined:
            if (ui) ui->ShowBubble(PlayerBubble::TrucoDeclined);
            break;
        case PlayerAction::Answer_HandOf11_Declined:
            if (ui) ui->ShowBubble(PlayerBubble::HandOf11Declined);
            break;
        case PlayerAction::Idle:
        case PlayerAction::Thinking_SkipTurn: break;
    }
}

}  // namespace ZQ::Multiplayer
