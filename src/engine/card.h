// A playing card as a small value: its value text ("A", "2".."10", "J", "Q", "K"), its suit
// character ('D', 'S', 'H', 'C') and its name, the suit followed by the value ("S10", "HK"). The hidden
// card "#0" stands for a card played face down; the empty card is what an exhausted deck yields.
#pragma once

#include <string>

namespace ZQ {

class Card {
public:
    static constexpr char16_t HIDDEN_SUIT = u'#';
    static constexpr const char* HIDDEN_VALUE = "0";

    Card() = default;  // the empty card
    Card(std::string value, char16_t suit);

    static Card Hidden() { return Card(HIDDEN_VALUE, HIDDEN_SUIT); }

    const std::string& Name() const { return name; }
    const std::string& Value() const { return value; }
    char16_t Suit() const { return suit; }
    char SuitChar() const { return static_cast<char>(suit); }
    bool IsEmpty() const { return suit == 0 && value.empty(); }
    bool IsHidden() const { return suit == HIDDEN_SUIT; }

    bool operator==(const Card& other) const {
        return suit == other.suit && value == other.value && name == other.name;
    }

    // Public so the records that carry cards can write and read them field by field.
    std::string name;
    std::string value;
    char16_t suit = 0;
};

}  // namespace ZQ
