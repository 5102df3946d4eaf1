/*
 * Passes hand steps to a row of slots and checks first that there is one, so a seat without a row
 * gets no effect, null or -1 back. SetActiveStatus and SetRestPosition share the rest height and
 * the active flag: the first animates the row between rest and risen, the second moves the rest
 * place under it. Both measure from the stored rest height, not from where an animation has
 * brought the row.
 */
#include "table/ui_game_player_card_controller.h"

#include "table/table_layout.h"

namespace ZQ::Table {

void UIGamePlayerCardController::AddCard(const Card& card, bool showFace) {
    if (_cardsPlayerContainer) _cardsPlayerContainer->AddCard(card, showFace);
}

void UIGamePlayerCardController::RemoveCard(int index) {
    if (_cardsPlayerContainer) _cardsPlayerContainer->RemoveCard(index);
}

void UIGamePlayerCardController::RemoveCard(UIGamePlayerCard* slot) {
    if (_cardsPlayerContainer) _cardsPlayerContainer->RemoveCard(slot);
}

// An index outside the row gives null here, because Slot reads with at(), which would throw.
UIGamePlayerCard* UIGamePlayerCardController::GetSlot(int index) {
    if (!_cardsPlayerContainer || index < 0 || index >= static_cast<int>(_cardsPlayerContainer->Cards().size())) return nullptr;
    return _cardsPlayerContainer->Slot(index);
}

UIGamePlayerCard* UIGamePlayerCardController::GetCard(const Card& card) {
    return _cardsPlayerContainer ? _cardsPlayerContainer->GetCard(card) : nullptr;
}

UIGamePlayerCard* UIGamePlayerCardController::GetActiveSlot() {
    return _cardsPlayerContainer ? _cardsPlayerContainer->GetLastActiveCard() : nullptr;
}

void UIGamePlayerCardController::NewTurn() {
    if (_cardsPlayerContainer) _cardsPlayerContainer->NewTurn();
}

int UIGamePlayerCardController::GetLastActiveSlotIndex() {
    return _cardsPlayerContainer ? _cardsPlayerContainer->LastActiveCardIndex() : -1;
}

void UIGamePlayerCardController::SetActiveStatus(bool isActive, Player* currPlayer) {
    if (!_cardsPlayerContainer || !_animated) return;
    UIGamePlayerCardsPanel* hand = _cardsPlayerContainer;
    // The height is taken from the row only once, before its first rise, unless SetRestPosition
    // has already given it. Reading it again later could catch a risen or half-moved row and make
    // the hand drift.
    if (!_restKnown) {
        _restY = hand->position.y;
        _restKnown = true;
    }
    // Only a change of state restarts the move; a repeated call just renews the slots' status and
    // the click handler.
    if (isActive != _active) {
        hand->Animations().KillAll();
        hand->DoMove({hand->position.x, _restY - (isActive ? Layout::HAND_RISE : 0)}, 0.2f);
    }
    _active = isActive;
    hand->SetButtonStatus(isActive);
    // The handler keeps the plain player pointer until the next call replaces or clears it, so the
    // player must live that long.
    if (isActive && currPlayer) {
        hand->CallbackClickCard.Set([currPlayer](int index, bool isHided) { currPlayer->UseCard(index, isHided); });
    } else {
        hand->CallbackClickCard.Clear();
    }
}

void UIGamePlayerCardController::SetRestPosition(Platform::Vec2 rest) {
    if (!_cardsPlayerContainer) return;
    UIGamePlayerCardsPanel* hand = _cardsPlayerContainer;
    _restY = rest.y;
    _restKnown = true;
    hand->position = {rest.x, rest.y - (_animated && _active ? Layout::HAND_RISE : 0)};
}

void UIGamePlayerCardController::FadeOutCards(bool immediately) {
    if (_cardsPlayerContainer) _cardsPlayerContainer->FadeOutCards(nullptr, immediately);
}

void UIGamePlayerCardController::FadeInCards() {
    if (_cardsPlayerContainer) _cardsPlayerContainer->FadeInCards(nullptr);
}

}  // namespace ZQ::Table
