/*
 * Connects a seat's Player to the code that plays it. OnInitialize takes or creates the player and
 * routes its events to this class's methods, so a derived controller changes behaviour by
 * overriding steps such as InitializeMyMove or the challenge routines. Dispose takes the same
 * subscriptions off again.
 */
#include "engine/player_controller.h"

#include "core/log.h"
#include "engine/dealer.h"
#include "engine/game_host.h"

namespace ZQ {

PlayerController::~PlayerController() = default;

void PlayerController::OnInitialize() {
    _player = AddPlayerComponent();
    ZQ::Player& p = *_player;
    // Dispose removes these six tokens by index, 0 to 5 in this order, so adding or moving a
    // subscription needs the same change there.
    _added = {
        p.CallbackNewTurn.Add([this] { InitializeNewTurn(); }),
        p.CallbackInitializeMove.Add([this] { InitializeMyMove(); }),
        p.CallbackCompletedAction.Add([this] { EndMyMove(); }),
        p.CallbackPauseMove.Add([this] { PauseMyMove(); }),
        p.CallbackResumeMove.Add([this] { ResumeMyMove(); }),
        p.CallbackPlayerUseCard.Add([this](ZQ::Player& pl, const Card& c, bool hid) { FinishMyTurn(pl, c, hid); }),
    };
    // These three are attached with Set and keep no token, so Dispose takes them off with Clear.
    p.CallbackReceiveTrucoChallenge.Set([this](bool canRaise) { ReceivedTrucoChallenge(canRaise); });
    p.CallbackCancelTrucoChallenge.Set([this] { CancelTrucoChallenge(); });
    p.CallbackReceiveHandOf11Challenge.Set([this] { ReceivedHandOf11Challenge(); });
    // A derived OnInitialize that wants another weight must set it after calling this one.
    p.SetVoteWeight(1);
}

ZQ::Player* PlayerController::AddPlayerComponent() {
    // A player already in the seat is kept with its state. The seat owns it, and callers get a
    // plain pointer.
    if (!_seat.player) _seat.player = std::make_unique<ZQ::Player>();
    return _seat.player.get();
}

void PlayerController::SetupPlayerInfo() {}

void PlayerController::SetupPlayerInfo(const std::string& p_name) {
    if (_player && _player->PlayerUI()) _player->PlayerUI()->ShowName(p_name);
}

void PlayerController::SetupPlayerInfo(const std::string& p_name, const std::string& p_avatarName) {
    if (_player && _player->PlayerUI()) _player->PlayerUI()->ShowNameAndAvatar(p_name, p_avatarName);
}

void PlayerController::SetupPlayerInfo(const SeatProfile& profile) {
    // The profile is stored even when there is no panel to show it.
    if (_player) _player->SetPlayerProfile(profile);
    SetupPlayerInfo(profile.nickName, profile.avatar);
}

void PlayerController::FinishMyTurn(ZQ::Player&, const Card&, bool) {}

void PlayerController::AskTruco() {
    if (_player) _player->AskTruco();
}

void PlayerController::ReceivedTrucoChallenge(bool canRaise) {
    // Stops what an earlier challenge started, so that its routine does not run beside the new
    // one. The dealer is told that this seat is challenged before the routine starts, so an answer
    // given at once finds the seat already registered.
    StopAllTrucoChallengeReceivedRoutines();
    if (Dealer* dealer = _host.GetDealer(); dealer && _player) dealer->SetPlayersBeingChallenged(*_player);
    StartTrucoChallengeReceivedRoutine(canRaise);
}

void PlayerController::CancelTrucoChallenge() { StopAllTrucoChallengeReceivedRoutines(); }

void PlayerController::StartTrucoChallengeReceivedRoutine(bool) {
    Core::Log::Infof("StartTrucoChallengeReceivedRoutine Not Implemented for player {}", PlayerSeatId());
}

void PlayerController::ReceivedHandOf11Challenge() { StartHandOf11ChallengeRoutine(); }

void PlayerController::StartHandOf11ChallengeRoutine() {
    Core::Log::Infof("StartHandOf11ChallengeRoutine Not Implemented for player {}", PlayerSeatId());
}

void PlayerController::Dispose() {
    if (!_player) return;
    ZQ::Player& p = *_player;
    p.CallbackNewTurn.Remove(_added[0]);
    p.CallbackInitializeMove.Remove(_added[1]);
    p.CallbackCompletedAction.Remove(_added[2]);
    p.CallbackPauseMove.Remove(_added[3]);
    p.CallbackResumeMove.Remove(_added[4]);
    p.CallbackPlayerUseCard.Remove(_added[5]);
    _added.clear();
    p.CallbackReceiveTrucoChallenge.Clear();
    p.CallbackCancelTrucoChallenge.Clear();
    p.CallbackReceiveHandOf11Challenge.Clear();
}

}  // namespace ZQ
