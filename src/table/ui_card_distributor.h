// The deal widget at the deck: cards fly from it to a seat's hand slot (spinning a full turn) and
// fly back to it, fading, when a turn's leftover cards are returned. The flying cards live in the
// table's fly layer so they pass over every panel.
#pragma once

#include "platform/ui_node.h"

namespace ZQ::Table {

class UIGamePlayer;
class UIGamePlayerCard;

class UICardDistributor : public Platform::UINode {
public:
    static constexpr float DEFAULT_GIVE_TIME = 0.3f;
    static constexpr float DEFAULT_RETURN_TIME = 0.4f;

    UICardDistributor(std::string name, Platform::UINode* flyLayer);

    void GiveCard(int cardIndex, UIGamePlayerCard* availableSlot, UIGamePlayer* p, bool showCard);
    void GetCardsBack(UIGamePlayerCard* slotWithCard, UIGamePlayer* p);

    float GiveCardsAnimationTime() const { return _giveCardsAnimationTime; }
    float ReturnCardsAnimationTime() const { return _returnCardsAnimationTime; }
    void SetTimes(float give, float giveBack) { _giveCardsAnimationTime = give, _returnCardsAnimationTime = giveBack; }
    // Cards in flight now (a finished flight drops its card).
    int CardsInFlight() const;
    // Every card in flight goes, without landing (a table rebuilt while cards fly, or a match left).
    void StopFlights();

private:
    Platform::UINode* NewFlyingCard(const std::string& picture, Platform::Vec2 canvasAt, Platform::Vec2 size);
    void DropLanded();

    Platform::UINode* _flyLayer;
    float _giveCardsAnimationTime = DEFAULT_GIVE_TIME;
    float _returnCardsAnimationTime = DEFAULT_RETURN_TIME;
};

}  // namespace ZQ::Table
