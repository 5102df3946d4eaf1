// One slot of a hand view: the card it holds (face up or as its back), whether the player turned it
// face down, and the tap target. A slot holds a card while its picture is shown.
#pragma once

#include <functional>

#include "core/event.h"
#include "engine/card.h"
#include "platform/ui_image.h"

namespace ZQ::Table {

class UIGamePlayerCardsPanel;

class UIGamePlayerCard : public Platform::UINode {
public:
    UIGamePlayerCard(std::string name, UIGamePlayerCardsPanel* panel, int index, Platform::Vec2 cardSize);

    void AddCard(const Card& card, bool showFace);
    void RemoveCard();
    void HideCard();
    void ShowCard();
    void Clicked();
    void Reset();

    const Card& GetCard() const { return _card; }
    bool IsHided() const { return _isHided; }
    bool FaceRevealed() const { return _faceRevealed; }
    bool HoldsCard() const { return _cardImage->visible; }
    bool Tappable() const { return _tappable; }
    void SetTappable(bool tappable) { _tappable = tappable; }
    Platform::UIImage* CardImage() const { return _cardImage; }
    std::function<void()> _onClick;
    Core::Event<> CallbackFlipCard;

    bool Interactive() const override { return _tappable && HoldsCard(); }
    void OnPointerDown(Platform::Vec2) override;
    void OnPointerUp(Platform::Vec2, bool inside) override;
    void OnPointerCancel() override;

private:
    UIGamePlayerCardsPanel* _panel;
    int _index;
    Card _card;
    Platform::UIImage* _cardImage;
    bool _faceRevealed = false;
    bool _isHided = false;
    bool _tappable = false;
};

}  // namespace ZQ::Table
