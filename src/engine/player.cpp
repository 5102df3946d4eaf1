/*
 * Carries out a seat's operations by updating its flags and current action, telling the panel what
 * to show and raising events for whoever drives or referees the seat. StartMove opens the right to
 * play, UseCard spends it, and CompletedAction closes it. Challenges follow a similar path: the
 * seat is put into a thinking state, an event asks for an answer, and the response method shows
 * that answer before passing it on. The panel is optional, so each use of it is guarded.
 */
#include "engine/player.h"

#include "core/log.h"

namespace ZQ {

void Player::OnInitialize(int id, TeamsName team, IPlayerUI* playerUI) {
    _id = id;
    _playerUI = playerUI;
    _teamName = team;
    _hand = ZQ::Hand();
}

void Player::SaveData(const std::string& key, std::any data) {
    // The first value stored under a key stays; a later one is dropped with a warning.
    if (_playerSavedData.count(key)) {
        Core::Log::Warningf("Player {} already keeps \"{}\"", _id, key);
        return;
    }
    _playerSavedData.emplace(key, std::move(data));
}

void Player::Bubble(PlayerBubble bubble) {
    if (_playerUI) _playerUI->ShowBubble(bubble);
}

void Player::HideBubble() {
    if (_playerUI) _playerUI->HideBubble();
}

void Player::StartNewTurn() {
    // The state is reset before the event goes out, so listeners already find an idle seat that
    // may not play.
    _isMyTurn = false;
    _shownSignal = Signals::None;
    _canUseCard = false;
    ChangePlayerAction(PlayerAction::Idle);
    if (_playerUI) _playerUI->HandNewTurn();
    CallbackNewTurn.Raise();
}

void Player::ResetOnTurnEnds() {
    HideBubble();
    if (_playerUI) _playerUI->LockHand();
}

void Player::DrawCards(const std::vector<Card>& cards) {
    _hand.Clear();
    for (const auto& c : cards) _hand.AddCard(c);
}

void Player::UseCard(int index, bool isHided) {
    if (index < 0 || index >= _hand.Size()) {
        Core::Log::Warningf("Player {} has no card at position {}", _id, index);
        return;
    }
    UseCard(_hand.GetCard(index), isHided);
}

void Player::UseCard(const Card& card, bool isHided) {
    // The right to play comes from SetChooseCardActions or SetCanUseCard. CompletedAction
    // withdraws it, so a second play in the same move ends here silently.
    if (!_canUseCard) return;
    const int index = _hand.IndexOf(card);
    if (index < 0) {
        // A card the seat does not hold would put a phantom card on the table.
        Core::Log::Warningf("Player {} does not hold the card {}", _id, card.Name());
        return;
    }
    // An illegal play leaves the seat exactly as it was: the card stays in the hand.
    if (_cardPlayCheck && !_cardPlayCheck(*this, card, isHided)) return;
    const Card played = card;  // the caller's card may live in the hand we are about to change
    ChangePlayerAction(PlayerAction::SelectedCard_WaitingEndMove);
    // The index was taken from the full hand, so the panel must use it before the card is removed
    // from the model. Listeners of the next event also still find the card in the hand.
    if (_playerUI) _playerUI->RemoveHandCard(index);
    CallbackPlayerUseCard.Raise(*this, played, isHided);
    _hand.RemoveCard(played);
    // The move is closed before the card is placed, because a panel may run the callback at once,
    // as HeadlessPlayerUI does. Whatever follows the animation then finds the turn flags already
    // cleared. The callback captures this seat, so the seat must still exist when the card lands.
    CompletedAction();
    if (_playerUI) _playerUI->PlaceCardOnTable(played, isHided, [this] { CallUseCardAfterAnimation(); });
    else CallUseCardAfterAnimation();
}

void Player::CallUseCardAfterAnimation() { CallbackPlayerUseCardAnimationEnds.Raise(*this); }

void Player::StartMove() {
    // Both flags are set before the event, so a controller that plays straight from its handler is
    // not turned away by UseCard.
    _isMyTurn = true;
    SetChooseCardActions();
    CallbackInitializeMove.Raise();
}

void Player::SetChooseCardActions() {
    _canUseCard = true;
    ChangePlayerAction(PlayerAction::ChoosingCard);
}

// The turn flag stays as it is during a pause, which is how ResumeMove knows whether this seat was
// the one moving.
void Player::PauseMove() { CallbackPauseMove.Raise(); }

void Player::ResumeMove() {
    HideBubble();
    // A seat that was not moving only goes back to idle: it gains no right to play and raises no
    // resume event.
    if (!_isMyTurn) {
        ChangePlayerAction(PlayerAction::Idle);
        return;
    }
    SetChooseCardActions();
    CallbackResumeMove.Raise();
}

// Only the action changes here; the turn flags are cleared by CompletedAction.
void Player::EndMove() { ChangePlayerAction(PlayerAction::Idle); }

void Player::CompletedAction() {
    _isMyTurn = false;
    _canUseCard = false;
    CallbackCompletedAction.Raise();
}

void Player::AskTruco() {
    // Showing the request is a separate step from announcing it, so the asking state can be set
    // without raising the event.
    SetTrucoState();
    CallbackAskTruco.Raise(*this);
}

void Player::SetTrucoState() {
    ChangePlayerAction(PlayerAction::Asking_TrucoChallenge);
    Bubble(PlayerBubble::AskingTruco);
}

void Player::ReceiveTrucoChallenge(TeamsName challengingTeam, bool canRaise) {
    // The asking team's own seats ignore the challenge, so they neither think nor answer.
    if (challengingTeam == _teamName) return;
    ChangePlayerAction(PlayerAction::Thinking_TrucoChallenge);
    CallbackReceiveTrucoChallenge.Raise(canRaise);
    Bubble(PlayerBubble::Thinking);
}

void Player::CancelTrucoChallenge() {
    CallbackTrucoResponse.Clear();
    CallbackCancelTrucoChallenge.Raise();
    HideBubble();
}

void Player::ShowTrucoResponse(TrucoResponse response) {
    // Idle is the final action for a raise, which has a bubble but no answer action of its own.
    // The other two answers overwrite it.
    ChangePlayerAction(PlayerAction::Idle);
    switch (response) {
        case TrucoResponse::Decline:
            ChangePlayerAction(PlayerAction::Answer_TrucoChallenge_Declined);
            Bubble(PlayerBubble::TrucoDeclined);
            break;
        case TrucoResponse::Accept:
            ChangePlayerAction(PlayerAction::Answer_TrucoChallenge_Accepted);
            Bubble(PlayerBubble::TrucoAccepted);
            break;
        case TrucoResponse::Raise: Bubble(PlayerBubble::TrucoRaised); break;
    }
}

void Player::TrucoChallengeResponse(TrucoResponse response) {
    // The answer is shown first, so listeners to the event read the updated action from the seat.
    ShowTrucoResponse(response);
    CallbackTrucoResponse.Raise(response, *this);
}

void Player::ReceiveHandOf11Challenge() {
    ChangePlayerAction(PlayerAction::Thinking_HandOf11);
    CallbackReceiveHandOf11Challenge.Raise();
    Bubble(PlayerBubble::Thinking);
}

void Player::HandOf11ChallengeResponse(HandOfElevenResponse response) {
    ShowHandOf11Response(response);
    CallbackHandOfElevenResponse.Raise(response, *this);
}

void Player::ShowHandOf11Response(HandOfElevenResponse response) {
    ChangePlayerAction(PlayerAction::Idle);
    if (response == HandOfElevenResponse::Decline) {
        ChangePlayerAction(PlayerAction::Answer_HandOf11_Declined);
        Bubble(PlayerBubble::HandOf11Declined);
    } else {
        ChangePlayerAction(PlayerAction::Answer_HandOf11_Accepted);
        Bubble(PlayerBubble::HandOf11Accepted);
    }
}

void Player::SkipTurn() { CallbackSkipTurn.Raise(*this); }

void Player::ShowSkipResponse() { Bubble(PlayerBubble::Fold); }

void Player::UpdateData(const SavedPlayerData& data) {
    // Only the action and the turn flag are taken from the snapshot; the hand has its own entry in
    // SetHand.
    _currentAction = data.currentAction;
    _isMyTurn = data.isMyTurn;
}

SavedPlayerData Player::SavePlayerData() const {
    SavedPlayerData data;
    data.seatId = _id;
    data.hand = _hand;
    // With no panel, or no card on the table, the snapshot keeps its default table card.
    if (_playerUI) _playerUI->GetTableCard(data.tableCard, data.tableCardIsVisible);
    data.isMyTurn = _isMyTurn;
    data.currentAction = _currentAction;
    data.elapsedMoveTime = 0;
    return data;
}

void Player::ShowSignal(Signals signal, SignalMinigameResult result, bool isLocalPlayerTeam) {
    // The signal is remembered even without a panel, and lasts until StartNewTurn clears it.
    _shownSignal = signal;
    if (_playerUI) _playerUI->ShowSignal(signal, result, isLocalPlayerTeam);
}

}  // namespace ZQ
