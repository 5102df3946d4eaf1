// A seat's spot on the table: the card it played this round (face up, or its back when played face
// down), the manilha effect when a face-up manilha lands, the round's victory highlight, the
// clearing flight, and the face-up card group shown in a hand of eleven.
#pragma once

#include <functional>
#include <vector>

#include "engine/card.h"
#include "platform/ui_image.h"
#include "table/table_layout.h"
#include "table/ui_game_player_cards_panel.h"
#include "ui/ui_screen_shaker.h"

namespace ZQ::Table {

class UIGamePlayerTableCard : public Platform::UINode {
public:
    static constexpr float MANILHA_TILT = 10, MANILHA_SCALE = 1.25f, MANILHA_SETTLE_SCALE = 1.1f;
    static constexpr float MANILHA_DELAY = 0.25f, MANILHA_SETTLE_TIME = 0.35f, DUST_TIME = 0.3f;
    static constexpr float CLEAR_TIME = 0.5f, VICTORY_TIME = 0.5f, GROUP_FADE_TIME = 0.5f;
    static constexpr int DUST_PUFFS = 10;

    UIGamePlayerTableCard(std::string name, Platform::UINode* frontLayer);

    void SetTableCardDirection(GamePlayerWidgetsPosition direction) { _direction = direction; }
    GamePlayerWidgetsPosition Direction() const { return _direction; }
    void AddCard(const Card& card, bool isHided, std::function<void()> callbackAfterAnimate);
    void AddCard(const Card& card, bool isHided);
    void RemoveCard(Platform::Vec2 target);
    void RemoveCard();
    void PlayVictoryCardAnimation(std::function<void()> callback);
    void AddCardGroup(const std::vector<Card>& cards);
    void RemoveCardGroup(bool immediately);

    const Card& CurrentCard() const { return _currentCard; }
    bool IsHidden() const { return _cardIsHidden; }
    bool HasCard() const { return _currCardObj != nullptr; }
    Platform::UIImage* CardImage() const { return _currCardImg; }
    UIGamePlayerCardsPanel* CardGroup() const { return _currCardsGroup; }
    bool ManilhaEffectPlayed() const { return _manilhaEffect; }

    // What the effect needs from the table: whether a card is a manilha of this turn, whether the
    // manilha animation setting is on, and the shaker of the table.
    std::function<bool(const Card&)> isManilha;
    std::function<bool()> manilhaAnimationOn;
    UI::UIScreenShaker* shaker = nullptr;
    // Where the hand-of-eleven group sits (in the spot's parent) and how large its cards are.
    Layout::CardGroupPlace group;

private:
    void PlayManilhaEffect(std::function<void()> callbackAfterAnimate);
    void SpawnDust();

    Platform::UINode* _frontLayer;
    GamePlayerWidgetsPosition _direction = GamePlayerWidgetsPosition::Bottom;
    Card _currentCard;
    bool _cardIsHidden = false;
    bool _manilhaEffect = false;
    Platform::UINode* _currCardObj = nullptr;
    Platform::UIImage* _currCardImg = nullptr;
    UIGamePlayerCardsPanel* _currCardsGroup = nullptr;
    Platform::Tween _scaleTween, _rotationTween;
};

}  // namespace ZQ::Table
