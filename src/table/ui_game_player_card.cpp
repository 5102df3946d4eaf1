/*
 * Keeps one slot's card and picture in step and forwards pointer events, with the slot's own
 * index, to the panel, which tells a tap from a hold. The picture's visibility is what marks the
 * slot as filled, so it changes with every add, remove and reset, while turning a card over swaps
 * only the picture and a flag.
 */
#include "table/ui_game_player_card.h"

#include "table/card_pictures.h"
#include "table/ui_game_player_cards_panel.h"

namespace ZQ::Table {

using namespace Platform;

UIGamePlayerCard::UIGamePlayerCard(std::string name, UIGamePlayerCardsPanel* panel, int index, Vec2 cardSize)
    : UINode(std::move(name)), _panel(panel), _index(index) {
    size = cardSize;
    _cardImage = Add<UIImage>("Card");
    _cardImage->Stretch();
    _cardImage->visible = false;
}

void UIGamePlayerCard::AddCard(const Card& card, bool showFace) {
    _card = card;
    _faceRevealed = showFace;
    visible = true;
    _cardImage->SetPicture(showFace ? CardPicture(card) : CardBackPicture());
    _cardImage->visible = true;
}

void UIGamePlayerCard::RemoveCard() {
    visible = false;
    _tappable = false;
    _cardImage->visible = false;
}

void UIGamePlayerCard::HideCard() {
    _isHided = true;
    _cardImage->SetPicture(CardBackPicture());
    CallbackFlipCard.Raise();
}

void UIGamePlayerCard::ShowCard() {
    _isHided = false;
    _cardImage->SetPicture(CardPicture(_card));
    CallbackFlipCard.Raise();
}

void UIGamePlayerCard::Clicked() {
    if (!_onClick) return;
    // Taken out before it runs, so the callback fires once and may set a new _onClick without
    // having it wiped afterwards.
    auto once = std::move(_onClick);
    _onClick = nullptr;
    once();
}

void UIGamePlayerCard::Reset() {
    _faceRevealed = false;
    _isHided = false;
    _tappable = false;
    visible = true;
    _cardImage->SetPicture({});
    _cardImage->visible = false;
    _card = Card();
}

void UIGamePlayerCard::OnPointerDown(Vec2) { _panel->OnPointerDown(_index); }

void UIGamePlayerCard::OnPointerUp(Vec2, bool inside) {
    if (inside) _panel->OnPointerUp(_index);
    else _panel->OnPointerExit();
}

void UIGamePlayerCard::OnPointerCancel() { _panel->OnPointerExit(); }

}  // namespace ZQ::Table
