/*
 * Maps each pair of value and suit to an id, a slot in one table shared by the whole program,
 * where the card's texts are kept. The constructor computes the slot of a known card directly; for
 * other pairs it searches the slots behind them, and adds one if needed, under a lock. A slot is
 * filled once and then left alone, so the getters read by id without locking.
 */
#include "engine/card.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "core/log.h"

namespace ZQ {
namespace {

// The order must agree with ValueCodeOf: "10" sits at 9, "J" at 10, and the hidden "0" comes last
// at 13.
constexpr std::array<const char*, 14> VALUES{"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "0"};
constexpr std::array<char16_t, 5> SUITS{u'D', u'S', u'H', u'C', u'#'};
constexpr int KNOWN = 14 * 5;       // the cards built up front
// Slots 70 to 8191 leave room for 8122 odd cards, and each index fits the 16-bit id.
constexpr int CAPACITY = 8192;      // room for cards made from bad data

struct Entry {
    std::string name;
    std::string value;
    char16_t suit = 0;
};

// Known cards fill the first slots; odd ones found in bad data are added behind them. Slots are
// never moved or rewritten, so readers need no lock.
struct Table {
    // Allocated in full at the start and never grown, so the references the getters return stay
    // valid while others add cards.
    std::unique_ptr<Entry[]> entries{new Entry[CAPACITY]};
    std::atomic<int> count{KNOWN};
    std::mutex adding;
    Entry empty;

    Table() {
        for (int s = 0; s < 5; ++s) {
            for (int v = 0; v < 14; ++v) {
                // Each suit owns a block of 14 slots: H is suit 2 and Q is value 11, so "HQ" is
                // slot 39.
                Entry& e = entries[s * 14 + v];
                e.value = VALUES[v];
                e.suit = SUITS[s];
                e.name = std::string(1, static_cast<char>(SUITS[s])) + e.value;
            }
        }
    }
};

Table& Cards() {
    static Table table;
    return table;
}

// A value's slot in the table: the thirteen values, then the hidden card's "0".
int ValueIndex(std::string_view value) { return value == Card::HIDDEN_VALUE ? 13 : Card::ValueCodeOf(value); }

int SuitIndex(char16_t suit) {
    for (int s = 0; s < 5; ++s) {
        if (SUITS[s] == suit) return s;
    }
    return -1;
}

}  // namespace

std::string Card::SuitText(char16_t suit) {
    auto c = static_cast<unsigned>(suit);
    if (c == 0) return {};
    // A lone surrogate has no UTF-8 form, so it is written as the replacement character.
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Two bytes carry 5 and 6 bits: U+00E9 becomes C3 A9. The branch below needs no fourth
        // byte, as a char16_t ends at FFFF.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

int Card::ValueCodeOf(std::string_view value) {
    if (value.size() == 2) return value == "10" ? 9 : -1;
    if (value.size() != 1) return -1;
    switch (value[0]) {
        case 'A': return 0;
        case 'J': return 10;
        case 'Q': return 11;
        case 'K': return 12;
        // '7' gives 6. A lone "1" or "0" gives -1; ValueIndex handles the hidden "0" before
        // calling here.
        default: return value[0] >= '2' && value[0] <= '9' ? value[0] - '1' : -1;
    }
}

Card Card::FromName(std::string_view name) {
    // The suit is read from a single byte, so a name that starts with a multi-byte character gives
    // the empty card.
    if (name.size() < 2 || static_cast<unsigned char>(name[0]) >= 0x80) return Card();
    return Card(name.substr(1), static_cast<char16_t>(name[0]));
}

Card::Card(std::string_view value, char16_t suit) {
    const int v = ValueIndex(value);
    const int s = SuitIndex(suit);
    if (v >= 0 && s >= 0) {
        _id = static_cast<std::uint16_t>(s * 14 + v);
        return;
    }
    if (value.empty() && suit == 0) return;  // the empty card
    Table& t = Cards();
    // Held over both the search and the append, so two threads making the same odd card get the
    // same id.
    std::lock_guard lock(t.adding);
    const int n = t.count.load();
    for (int i = KNOWN; i < n; ++i) {
        if (t.entries[i].suit == suit && t.entries[i].value == value) {
            _id = static_cast<std::uint16_t>(i);
            return;
        }
    }
    if (n >= CAPACITY) {
        Core::Log::Error("Too many distinct cards; this one is read as the empty card");
        return;
    }
    Entry& e = t.entries[n];
    e.value = std::string(value);
    e.suit = suit;
    e.name = SuitText(suit) + e.value;
    t.count.store(n + 1);
    _id = static_cast<std::uint16_t>(n);
}

Card Card::Hidden() {
    static const Card hidden(HIDDEN_VALUE, HIDDEN_SUIT);
    return hidden;
}

// The empty card has no slot, so its id must be tested before indexing.
const std::string& Card::Name() const { return _id == EMPTY ? Cards().empty.name : Cards().entries[_id].name; }
const std::string& Card::Value() const { return _id == EMPTY ? Cards().empty.value : Cards().entries[_id].value; }
char16_t Card::OtherSuit() const { return _id == EMPTY ? char16_t(0) : Cards().entries[_id].suit; }

}  // namespace ZQ
