// A playing card as a small value: its value text ("A", "2".."10", "J", "Q", "K"), its suit
// character ('D', 'S', 'H', 'C') and its name, the suit followed by the value ("S10", "HK"). The hidden
// card "#0" stands for a card played face down; the empty card is what an exhausted deck yields.
//
// A card is a two-byte handle into one table of every card the game has seen, so copying and
// comparing cards costs nothing: the simulator deals millions of them. The texts live in the table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ZQ {

class Card {
public:
    static constexpr char16_t HIDDEN_SUIT = u'#';
    static constexpr const char* HIDDEN_VALUE = "0";

    Card() = default;  // the empty card
    Card(std::string_view value, char16_t suit);

    static Card Hidden();
    // The card a name stands for: the suit character followed by the value text ("S10", "HK",
    // "#0"). The one reading of card names, for rules records, decks and other clients' records
    // alike; a name too short for both, or whose first byte does not stand alone, is the empty card.
    static Card FromName(std::string_view name);

    const std::string& Name() const;
    const std::string& Value() const;
    char16_t Suit() const { return _id < KNOWN ? KNOWN_SUITS[_id / 14] : OtherSuit(); }
    // A suit as UTF-8 text, the way names hold it (a surrogate, which is no character, as U+FFFD).
    static std::string SuitText(char16_t suit);
    char SuitChar() const { return static_cast<char>(Suit()); }
    bool IsEmpty() const { return _id == EMPTY; }
    bool IsHidden() const { return Suit() == HIDDEN_SUIT; }
    // The value's position among the thirteen value texts (A, 2 .. 10, J, Q, K), -1 for any other.
    int ValueCode() const { return _id < KNOWN && _id % 14 < 13 ? _id % 14 : -1; }
    // The same position for a value text ("A" 0 .. "K" 12); -1 for any other, the hidden "0" too.
    static int ValueCodeOf(std::string_view value);

    // Every standard card (and the hidden one) has a fixed slot below KNOWN_COUNT, so tables keyed by
    // card can be plain arrays; any other card gives -1.
    static constexpr int KNOWN_COUNT = 14 * 5;
    int KnownIndex() const { return _id < KNOWN ? _id : -1; }

    // Two cards are equal when value, suit and name all are: exactly when they share the handle.
    bool operator==(const Card& other) const { return _id == other._id; }

private:
    static constexpr std::uint16_t EMPTY = 0xFFFF;
    static constexpr std::uint16_t KNOWN = KNOWN_COUNT;  // every value (and "0") in every suit (and '#')
    static constexpr char16_t KNOWN_SUITS[5] = {u'D', u'S', u'H', u'C', u'#'};
    char16_t OtherSuit() const;
    std::uint16_t _id = EMPTY;
};

}  // namespace ZQ
