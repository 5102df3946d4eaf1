/*
 * Runs the decision countdown of a seat on top of the base seat model. Calls that open a decision
 * end in StartTimer, which records the decision and its start time and starts TimerRoutine; calls
 * that close or pause one end in HideTimer, which clears that state again. If the wait ends first,
 * the routine blocks card play and raises the timeout event that matches the decision. In the
 * overrides the base method runs before the timer is touched.
 */
#include "online/match/player_online.h"

#include "online/match/online_table_ui.h"

namespace ZQ::Multiplayer {

void PlayerOnline::OnInitialize(const std::string& onlineUserId, int id, TeamsName team, IPlayerUI* playerUI,
                                IOnlineTableUI* onlineUI, int decisionSeconds) {
    Player::OnInitialize(id, team, playerUI);
    OnlineUserID = onlineUserId;
    _onlineUI = onlineUI;
    _decisionSeconds = decisionSeconds;
    SetOnlineAvailability(true);
}

void PlayerOnline::StartNewTurn() {
    Player::StartNewTurn();
    HideTimer();
}

void PlayerOnline::StartMove() { StartMove(0); }

void PlayerOnline::StartMove(float elapsedTime) {
    Player::StartMove();
    InitializeMoveTimeoutTimer(elapsedTime);
}

void PlayerOnline::PauseMove() {
    Player::PauseMove();
    HideTimer();
}

void PlayerOnline::ResumeMove() {
    Player::ResumeMove();
    // A resumed move gets the whole decision time again, because the elapsed time defaults to 0;
    // seconds used before the pause are not counted.
    if (_isMyTurn) InitializeMoveTimeoutTimer();
}

void PlayerOnline::CompletedAction() {
    Player::CompletedAction();
    HideTimer();
}

void PlayerOnline::ReceiveTrucoChallenge(TeamsName challengingTeam, bool canRaise) {
    ReceiveTrucoChallenge(0, challengingTeam, canRaise);
}

void PlayerOnline::ReceiveTrucoChallenge(float elapsedTime, TeamsName challengingTeam, bool canRaise) {
    if (challengingTeam == _teamName) return;
    Player::ReceiveTrucoChallenge(challengingTeam, canRaise);
    InitializeTrucoChallengeTimer(elapsedTime);
}

void PlayerOnline::CancelTrucoChallenge() {
    Player::CancelTrucoChallenge();
    HideTimer();
}

void PlayerOnline::ShowTrucoResponse(TrucoResponse response) {
    Player::ShowTrucoResponse(response);
    HideTimer();
}

void PlayerOnline::ReceiveHandOf11Challenge() { ReceiveHandOf11Challenge(0); }

void PlayerOnline::ReceiveHandOf11Challenge(float elapsedTime) {
    Player::ReceiveHandOf11Challenge();
    InitializeHandOf11ChallengeTimer(elapsedTime);
}

void PlayerOnline::ShowHandOf11Response(HandOfElevenResponse response) {
    Player::ShowHandOf11Response(response);
    HideTimer();
}

SavedPlayerData PlayerOnline::SavePlayerData() const {
    SavedPlayerData data = Player::SavePlayerData();
    data.elapsedMoveTime = TimerElapsed();
    return data;
}

void PlayerOnline::InitializeMoveTimeoutTimer(float elapsedTime) { StartTimer(Decision::Move, elapsedTime); }
void PlayerOnline::InitializeTrucoChallengeTimer(float elapsedTime) { StartTimer(Decision::TrucoAnswer, elapsedTime); }
void PlayerOnline::InitializeHandOf11ChallengeTimer(float elapsedTime) { StartTimer(Decision::HandOf11Answer, elapsedTime); }

// Success is judged by the hand: 3 cards before and 2 after means UseCard took the card, 3 and 3
// means it refused. After a refusal _canUseCard is left false, whatever it was before the call.
bool PlayerOnline::ForceUseCard(const Card& card, bool isHided) {
    _canUseCard = true;
    const int before = _hand.Size();
    UseCard(card, isHided);
    const bool played = _hand.Size() < before;
    if (!played) _canUseCard = false;
    return played;
}

bool PlayerOnline::ForceUseCard(int index) {
    if (index < 0 || index >= _hand.Size()) return false;
    return ForceUseCard(_hand.GetCard(index), false);
}

void PlayerOnline::SetOnlineAvailability(bool isOnline) { _isOnline = isOnline; }

float PlayerOnline::TimerElapsed() const {
    if (_timed == Decision::None) return 0;
    return static_cast<float>(Core::Scheduler::Main().Time() - _timerStart);
}

void PlayerOnline::StartTimer(Decision decision, float elapsedTime) {
    // Stops the former countdown first, so that an old routine cannot expire under the new
    // decision.
    HideTimer();
    _timed = decision;
    _expired = false;
    // The start is dated back: with 20 seconds and 5 already used, TimerElapsed gives 5 at once
    // and the routine waits 15.
    _timerStart = Core::Scheduler::Main().Time() - elapsedTime;
    const float total = static_cast<float>(_decisionSeconds);
    if (_onlineUI) _onlineUI->ShowSeatTimer(_id, elapsedTime, total);
    if (total <= 0) return;  // a timer that never runs out
    _timer = _routines.Start(TimerRoutine(total - elapsedTime));
}

Core::Routine PlayerOnline::TimerRoutine(float wait) {
    if (wait > 0) co_await Core::WaitSeconds{wait};
    // Cleared before the event is raised, so a handler that calls HideTimer does not stop the
    // routine it is running in. _timed stays set until HideTimer.
    _timer = 0;
    _expired = true;
    _canUseCard = false;
    switch (_timed) {
        case Decision::Move: CallbackTimeoutMove.Raise(*this); break;
        case Decision::TrucoAnswer: CallbackTimeoutTrucoChallenge.Raise(*this); break;
        case Decision::HandOf11Answer: CallbackTimeoutHandOf11.Raise(*this); break;
        case Decision::None: break;
    }
}

void PlayerOnline::HideTimer() {
    if (_timer) _routines.Stop(_timer);
    _timer = 0;
    // Tests _timed and not _timer, because an expired timer has no routine left but its display
    // still has to go.
    if (_timed != Decision::None && _onlineUI) _onlineUI->HideSeatTimer(_id);
    _timed = Decision::None;
    _expired = false;
}

}  // namespace ZQ::Multiplayer
