/*
 * Builds a deck from settings text, shuffles it and deals from it. CreateDeck fills _currentDeck,
 * the full ordered list; Shuffle copies that into _shuffledDeck in random order; the draw methods
 * take cards from the back of the copy. Shuffle must therefore follow CreateDeck before new cards
 * can be dealt, and each Shuffle brings back the cards drawn earlier.
 */
#include "engine/deck.h"

#include <algorithm>
#include <cstdint>

#include "core/log.h"
#include "core/random.h"
#include "engine/text_list.h"

namespace ZQ {
namespace {

// A small, quickly seeded generator: every shuffle starts a fresh one.
struct SplitMix64 {
    std::uint64_t state;
    // Steps the state by a constant and returns a mixed copy of it, relying on unsigned
    // wraparound.
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

constexpr const char* INSUFFICIENT = "There are insufficient cards left in the deck to draw";

}  // namespace

// These are the values a deck accepts. The hidden card's "0" is absent, so it cannot enter through
// CreateDeck.
const std::vector<std::string>& Deck::DeckCards() {
    static const std::vector<std::string> cards{"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    return cards;
}

bool Deck::CardExistsInDeck(std::string_view text) {
    const auto& cards = DeckCards();
    return std::find(cards.begin(), cards.end(), text) != cards.end();
}

void Deck::LogMissingCard(std::string_view entry) {
    Core::Log::Errorf("The current card \"{}\" does not exist int deck", entry);
}

void Deck::AddUnique(const Card& card) {
    if (std::find(_currentDeck.begin(), _currentDeck.end(), card) == _currentDeck.end()) _currentDeck.push_back(card);
}

// An unknown value is logged and skipped while the others are still added; empty text leaves an
// empty deck.
void Deck::CreateDeck(std::string_view cards) {
    if (cards.empty()) {
        Core::Log::Error("The parameter cards can not be empty or null");
        _currentDeck.clear();
        return;
    }
    _currentDeck.clear();
    _currentDeck.reserve(52);
    for (const auto& entry : SplitSettingsList(cards)) {
        if (!CardExistsInDeck(entry)) {
            LogMissingCard(entry);
            continue;
        }
        for (char16_t suit : _deckSuits) AddUnique(Card(entry, suit));
    }
}

// The values go in first, because the one-argument form clears the deck. A manilha such as "S7" is
// then added alone, unless 7 was already listed and brought that suit.
void Deck::CreateDeck(std::string_view cards, std::string_view manilhas) {
    CreateDeck(cards);
    if (cards.empty()) return;
    for (const auto& entry : SplitSettingsList(manilhas)) {
        if (entry.size() == 1) continue;  // a suit-only descriptor: manilhas that follow the vira
        if (entry.empty()) continue;
        const Card manilha = Card::FromName(entry);
        if (!CardExistsInDeck(manilha.Value())) {
            LogMissingCard(entry.substr(1));
            continue;
        }
        AddUnique(manilha);
    }
}

void Deck::Shuffle() {
    // Sort small (key, position) pairs rather than cards: the order is the same, the work far less.
    const std::size_t n = _currentDeck.size();
    // Each card gets a 31-bit key above its position; sorting the packed numbers is the stable sort
    // by key, with no buffer to allocate.
    static thread_local std::vector<std::uint64_t> keyed;
    keyed.resize(n);
    SplitMix64 random{Core::Random::FreshSeed()};
    for (std::size_t i = 0; i < n; ++i) keyed[i] = ((random.Next() >> 33) << 32) | i;
    std::sort(keyed.begin(), keyed.end());
    _shuffledDeck.resize(n);
    // The low 32 bits give back the position: key 5 at position 3 is packed as 5 * 2^32 + 3, and
    // the mask yields 3.
    for (std::size_t i = 0; i < n; ++i) _shuffledDeck[i] = _currentDeck[keyed[i] & 0xFFFFFFFFu];
}

// Draws all or nothing: asking for 3 with 2 left returns nullopt and leaves both in place. Zero
// gives an empty list.
std::optional<std::vector<Card>> Deck::DrawCards(int qtt) {
    if (qtt < 0 || static_cast<std::size_t>(qtt) > _shuffledDeck.size()) {
        Core::Log::Error(INSUFFICIENT);
        return std::nullopt;
    }
    std::vector<Card> drawn;
    drawn.reserve(qtt);
    for (int i = 0; i < qtt; ++i) {
        drawn.push_back(std::move(_shuffledDeck.back()));
        _shuffledDeck.pop_back();
    }
    return drawn;
}

Card Deck::DrawCard() {
    if (_shuffledDeck.empty()) {
        Core::Log::Error(INSUFFICIENT);
        return Card();
    }
    Card top = std::move(_shuffledDeck.back());
    _shuffledDeck.pop_back();
    return top;
}

std::string Deck::ShuffledDeckShort() const {
    // Reversed because draws come from the back, so the text begins with the next card to be
    // dealt.
    std::vector<Card> drawOrder(_shuffledDeck.rbegin(), _shuffledDeck.rend());
    return GetShortCardsList(drawOrder);
}

// Each card is followed by a slash, the last one too: "S10/HK/".
std::string Deck::GetShortCardsList(const std::vector<Card>& cards) {
    std::string text;
    for (const auto& c : cards) {
        text.push_back(c.SuitChar());
        text += c.Value();
        text.push_back('/');
    }
    return text;
}

}  // namespace ZQ
