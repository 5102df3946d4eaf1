// The cards a seat holds, in the order they were dealt.
#pragma once

#include <string>
#include <vector>

#include "engine/card.h"

namespace ZQ {

class Hand {
public:
    const std::vector<Card>& Cards() const { return _cards; }
    int Size() const { return static_cast<int>(_cards.size()); }
    std::string GetCardsShort() const;
    void AddCard(const Card& card) { _cards.push_back(card); }
    // Removes the first equal card; false when the hand has none.
    bool RemoveCard(const Card& card);
    void Clear() { _cards.clear(); }
    // The card at index, or the empty card outside the hand.
    Card GetCard(int index) const;
    // The position of the first equal card, -1 when absent.
    int IndexOf(const Card& card) const;

    bool operator==(const Hand& other) const { return _cards == other._cards; }

    std::vector<Card> _cards;
};

}  // namespace ZQ
