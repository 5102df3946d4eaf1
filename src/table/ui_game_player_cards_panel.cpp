/*
 * Manages a row of card slots and turns raw presses into a tap that plays a card or a hold that
 * turns it over. Two numberings are in use: pointer events, FlipCard and ClickCard take a slot
 * index, while RemoveCard(int) and the click listener use the position among the held cards. A
 * press starts in OnPointerDown and ends by release, exit, a new turn or the hold time running out
 * in Update, whichever comes first.
 */
#include "table/ui_game_player_cards_panel.h"

#include "core/log.h"

namespace ZQ::Table {

using namespace Platform;

UIGamePlayerCardsPanel::UIGamePlayerCardsPanel(std::string name, int slots, Vec2 cardSize, float spacing)
    : UINode(std::move(name)) {
    // The slots may overlap: three cards 100 wide with spacing 80 make a row of 100 + 80 * 2 =
    // 260, with centres at 50, 130 and 210 from the left edge.
    size = {cardSize.x + spacing * (slots - 1), cardSize.y};
    for (int i = 0; i < slots; ++i) {
        auto* slot = Add<UIGamePlayerCard>("Slot" + std::to_string(i), this, i, cardSize);
        slot->SetAnchors({0, 0.5f}, {0, 0.5f});
        slot->position = {cardSize.x / 2 + spacing * i, 0};
        _cards.push_back(slot);
    }
    NewTurn();
}

void UIGamePlayerCardsPanel::NewTurn() {
    for (auto* c : _cards) c->Reset();
    _fade.Kill();
    alpha = 1;
    isPointerOver = false;
}

void UIGamePlayerCardsPanel::AddCard(const Card& card, bool showFace) {
    int held = 0;
    for (auto* c : _cards) held += c->HoldsCard() ? 1 : 0;
    // The hand takes three cards at most, even when the row has more slots.
    if (held > 2 || held >= static_cast<int>(_cards.size())) {
        Core::Log::Warning("Cannot add card visual");
        return;
    }
    for (auto* c : _cards) {
        if (!c->HoldsCard()) {
            c->AddCard(card, showFace);
            return;
        }
    }
}

void UIGamePlayerCardsPanel::RemoveCard(int index) {
    int position = 0;
    for (auto* c : _cards) {
        if (!c->HoldsCard()) continue;
        // The index skips empty slots: with cards in slots 0 and 2, index 1 removes the one in
        // slot 2.
        if (position++ == index) {
            c->RemoveCard();
            return;
        }
    }
}

void UIGamePlayerCardsPanel::RemoveCard(UIGamePlayerCard* slot) {
    if (slot) slot->RemoveCard();
}

UIGamePlayerCard* UIGamePlayerCardsPanel::GetCard(const Card& card) {
    for (auto* c : _cards)
        if (c->HoldsCard() && c->GetCard().Name() == card.Name()) return c;
    return nullptr;
}

// The scan starts at slot 0, so the lowest-numbered filled slot is returned.
UIGamePlayerCard* UIGamePlayerCardsPanel::GetLastActiveCard() {
    for (auto* c : _cards)
        if (c->HoldsCard()) return c;
    return nullptr;
}

int UIGamePlayerCardsPanel::LastActiveCardIndex() {
    for (std::size_t i = 0; i < _cards.size(); ++i)
        if (_cards[i]->HoldsCard()) return static_cast<int>(i);
    return -1;
}

int UIGamePlayerCardsPanel::HeldPosition(const UIGamePlayerCard* slot) const {
    int position = 0;
    for (auto* c : _cards) {
        if (!c->HoldsCard()) continue;
        if (c == slot) return position;
        ++position;
    }
    return -1;
}

void UIGamePlayerCardsPanel::SetButtonStatus(bool isActive) {
    // Empty slots stay untappable, and a card added later needs another call to become tappable.
    for (auto* c : _cards) c->SetTappable(isActive && c->HoldsCard());
}

void UIGamePlayerCardsPanel::FadeOutCards(std::function<void()> callback, bool immediately) {
    _fade.Kill();
    if (immediately) {
        alpha = 0;
        if (callback) callback();
        return;
    }
    alpha = 1;
    _fade = DoFade(0, FADE_TIME).OnComplete([callback] {
        if (callback) callback();
    });
}

void UIGamePlayerCardsPanel::FadeInCards(std::function<void()> callback) {
    _fade.Kill();
    alpha = 0;
    _fade = DoFade(1, FADE_TIME).OnComplete([callback] {
        if (callback) callback();
    });
}

void UIGamePlayerCardsPanel::FlipCard(int cardIndex) {
    if (cardIndex < 0 || cardIndex >= static_cast<int>(_cards.size())) return;
    UIGamePlayerCard* c = _cards[cardIndex];
    if (c->IsHided()) c->ShowCard();
    else c->HideCard();
}

void UIGamePlayerCardsPanel::ClickCard(int cardIndex) {
    if (!CallbackClickCard.HasSubscribers()) return;
    if (cardIndex < 0 || cardIndex >= static_cast<int>(_cards.size())) return;
    UIGamePlayerCard* c = _cards[cardIndex];
    // Worked out before any callback runs, since playing the card may empty its slot and change
    // the positions.
    const int position = HeldPosition(c);
    if (position < 0) return;
    c->Clicked();
    auto listener = CallbackClickCard;
    // One tap plays one card: the listener goes before it runs, so a second tap finds nobody.
    CallbackClickCard.Clear();
    listener.Raise(position, c->IsHided());
}

void UIGamePlayerCardsPanel::OnPointerDown(int index) {
    if (index < 0 || index >= static_cast<int>(_cards.size()) || !_cards[index]->Tappable()) return;
    isPointerOver = true;
    initialClickTime = _clock;
    indexPointerCard = index;
}

void UIGamePlayerCardsPanel::OnPointerUp(int cardIndex) {
    // A hold that ran its time has already cleared this flag, so letting go afterwards does not
    // play the card as well.
    if (!isPointerOver) return;
    isPointerOver = false;
    ClickCard(cardIndex);
}

void UIGamePlayerCardsPanel::OnPointerExit() { isPointerOver = false; }

void UIGamePlayerCardsPanel::Update(float dt) {
    _clock += dt;
    if (!isPointerOver || _clock - initialClickTime <= HOLD_TO_FLIP) return;
    // The press is used up even if flipping is not allowed now, so a long press does not turn into
    // a tap on release.
    isPointerOver = false;
    if (canFlip && canFlip()) FlipCard(indexPointerCard);
}

}  // namespace ZQ::Table
