// A row of card slots: a seat's hand view, or the face-up card group of a hand of eleven. A short
// tap on a tappable slot plays its card (once per unlock); holding it for half a second turns it
// face down or back up when the rules allow (from the second round, never in a blind iron hand).
#pragma once

#include <functional>
#include <vector>

#include "core/event.h"
#include "table/ui_game_player_card.h"

namespace ZQ::Table {

class UIGamePlayerCardsPanel : public Platform::UINode {
public:
    static constexpr float HOLD_TO_FLIP = 0.5f;
    static constexpr float FADE_TIME = 0.5f;

    UIGamePlayerCardsPanel(std::string name, int slots, Platform::Vec2 cardSize, float spacing);

    void NewTurn();
    void AddCard(const Card& card, bool showFace);
    void RemoveCard(int index);
    void RemoveCard(UIGamePlayerCard* slot);
    UIGamePlayerCard* GetCard(const Card& card);
    UIGamePlayerCard* GetLastActiveCard();
    int LastActiveCardIndex();
    void SetButtonStatus(bool isActive);
    void FadeOutCards(std::function<void()> callback, bool immediately);
    void FadeInCards(std::function<void()> callback);
    void FlipCard(int cardIndex);
    void ClickCard(int cardIndex);
    using Platform::UINode::OnPointerDown;  // the node's own presses stay reachable beside these
    using Platform::UINode::OnPointerUp;
    void OnPointerDown(int index);
    void OnPointerUp(int cardIndex);
    void OnPointerExit();
    void Update(float dt) override;

    std::vector<UIGamePlayerCard*> Cards() const { return _cards; }
    UIGamePlayerCard* Slot(int i) const { return _cards.at(i); }
    // The position of a slot among the slots that still hold a card, or -1.
    int HeldPosition(const UIGamePlayerCard* slot) const;

    // Raised with (position among held slots, played face down); set only while the player may play.
    Core::SetEvent<int, bool> CallbackClickCard;
    // Whether a long press may turn a card now (the dealer's rules); none means never.
    std::function<bool()> canFlip;

    bool isPointerOver = false;
    double initialClickTime = 0;
    int indexPointerCard = -1;

private:
    std::vector<UIGamePlayerCard*> _cards;
    double _clock = 0;
    Platform::Tween _fade;
};

}  // namespace ZQ::Table
