/*
 * Searches and edits a seat's cards by equality, so a caller may pass any equal card, not only the
 * one stored here.
 */
#include "engine/hand.h"

#include <algorithm>

#include "engine/deck.h"

namespace ZQ {

std::string Hand::GetCardsShort() const { return Deck::GetShortCardsList(_cards); }

bool Hand::RemoveCard(const Card& card) {
    auto it = std::find(_cards.begin(), _cards.end(), card);
    if (it == _cards.end()) return false;
    // Erasing keeps the order of the cards left, but each card after this one moves down a
    // position.
    _cards.erase(it);
    return true;
}

Card Hand::GetCard(int index) const {
    if (index < 0 || index >= Size()) return Card();
    return _cards[index];
}

int Hand::IndexOf(const Card& card) const {
    auto it = std::find(_cards.begin(), _cards.end(), card);
    return it == _cards.end() ? -1 : static_cast<int>(it - _cards.begin());
}

}  // namespace ZQ
