// A seat's hand-view holder: passes every step to its row of slots (nothing happens on a panel
// without one) and, for the local seat's animated hand, unlocks it for a move: the row rises, the
// slots become tappable and a tap plays the card through the seat.
#pragma once

#include "engine/player.h"
#include "table/ui_game_player_cards_panel.h"

namespace ZQ::Table {

class UIGamePlayerCardController {
public:
    UIGamePlayerCardController(UIGamePlayerCardsPanel* cards, bool animated) : _cardsPlayerContainer(cards), _animated(animated) {}
    virtual ~UIGamePlayerCardController() = default;

    virtual void AddCard(const Card& card, bool showFace);
    virtual void RemoveCard(int index);
    virtual void RemoveCard(UIGamePlayerCard* slot);
    virtual UIGamePlayerCard* GetSlot(int index);
    virtual UIGamePlayerCard* GetCard(const Card& card);
    virtual UIGamePlayerCard* GetActiveSlot();
    void NewTurn();
    int GetLastActiveSlotIndex();
    void SetActiveStatus(bool isActive, Player* currPlayer);
    // Moves the hand's place at rest; a risen hand stays risen above it.
    void SetRestPosition(Platform::Vec2 rest);
    void FadeOutCards(bool immediately);
    void FadeInCards();

    UIGamePlayerCardsPanel* CardsPlayerContainer() const { return _cardsPlayerContainer; }
    bool IsActive() const { return _active; }

private:
    UIGamePlayerCardsPanel* _cardsPlayerContainer;
    bool _animated;
    bool _active = false;
    float _restY = 0;
    bool _restKnown = false;
};

}  // namespace ZQ::Table
