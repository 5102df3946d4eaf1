#include "online/match/generic_online_player_controller.h"

#include "core/log.h"
#include "engine/dealer.h"
#include "engine/game_host.h"
#include "online/match/player_online.h"

namespace ZQ::Multiplayer {

void GenericOnlinePlayerController::OnInitialize() {
    PlayerController::OnInitialize();
    _player->SetVoteWeight(VOTE_WEIGHT);
}

ZQ::Player* GenericOnlinePlayerController::AddPlayerComponent() {
    if (!_seat.player) _seat.player = std::make_unique<PlayerGenericOnline>();
    return _seat.player.get();
}

void GenericOnlinePlayerController::InitializeMyMove() { Core::Log::Infof("Generic {} Initialize move", _seat.name); }

// The answer comes from the seat's own client.
void GenericOnlinePlayerController::StartTrucoChallengeReceivedRoutine(bool) {}
void GenericOnlinePlayerController::StartHandOf11ChallengeRoutine() {}

void GenericOnlinePlayerController::CheckPlayerCurrentAction(const SavedPlayerData& savedData) {
    auto& seat = static_cast<PlayerOnline&>(*_player);
    Core::Log::Infof("Generic player {} - Checking Turn {}", _seat.name, static_cast<int>(seat.CurrentAction()));
    if (seat.CurrentAction() == PlayerAction::SelectedCard_WaitingEndMove) {
        seat.CallUseCardAfterAnimation();
        return;
    }
    Dealer* dealer = _host.GetDealer();
    seat.RestoreAction(savedData, dealer && dealer->CanRaiseTrucoChallenge());
}

}  // namespace ZQ::Multiplayer
