// The cards of a match: built once from the settings' card list (plus any fixed manilha the list
// lacks), reshuffled whole at every turn, and drawn from the top of the shuffled stack.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/card.h"

namespace ZQ {

class Deck {
public:
    static const std::vector<std::string>& DeckCards();  // the thirteen valid value texts
    static bool CardExistsInDeck(std::string_view text);

    void CreateDeck(std::string_view cards);
    void CreateDeck(std::string_view cards, std::string_view manilhas);
    void Shuffle();
    // Nothing when fewer than qtt cards remain (and nothing is drawn).
    std::optional<std::vector<Card>> DrawCards(int qtt);
    // The empty card when the stack is empty.
    Card DrawCard();

    const std::vector<Card>& CurrentDeck() const { return _currentDeck; }
    // The stack in storage order: the back of the vector is the top, drawn first.
    const std::vector<Card>& ShuffledDeck() const { return _shuffledDeck; }
    void SetShuffledDeck(std::vector<Card> stack) { _shuffledDeck = std::move(stack); }

    std::string CurrentDeckShort() const { return GetShortCardsList(_currentDeck); }
    std::string ShuffledDeckShort() const;  // in draw order
    static std::string GetShortCardsList(const std::vector<Card>& cards);

private:
    void AddUnique(const Card& card);
    static void LogMissingCard(std::string_view entry);

    std::array<char16_t, 4> _deckSuits{u'D', u'S', u'H', u'C'};
    std::vector<Card> _currentDeck;
    std::vector<Card> _shuffledDeck;
};

}  // namespace ZQ
