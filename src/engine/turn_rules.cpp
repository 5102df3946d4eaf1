#include "engine/turn_rules.h"

#include <algorithm>

#include "core/log.h"
#include "engine/deck.h"
#include "engine/game_settings.h"
#include "engine/rules.h"

namespace ZQ {

static_assert(MAX_LADDER == static_cast<int>(GameSettings::MAX_STAKE_STEPS), "a turn holds any ladder a record may have");

CardId IdOf(const Card& card) {
    const int k = card.KnownIndex();
    return k >= 0 ? static_cast<CardId>(k) : NO_CARD;
}

Card CardOf(CardId id) {
    static const std::vector<Card> cards = [] {
        static const char* const VALUES[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", Card::HIDDEN_VALUE};
        static const char16_t SUITS[] = {u'D', u'S', u'H', u'C', Card::HIDDEN_SUIT};
        std::vector<Card> all(CARD_IDS);
        for (char16_t suit : SUITS) {
            for (const char* value : VALUES) {
                Card c(value, suit);
                all[c.KnownIndex()] = c;
            }
        }
        return all;
    }();
    return id < CARD_IDS ? cards[id] : Card();
}

TurnRules TurnRules::Build(const GameSettings& settings, const Rules& rules) {
    TurnRules r;
    if (IdOf(Card::Hidden()) != HIDDEN_CARD) Core::Log::Error("The hidden card moved from its slot");
    ZQ::Deck deck;
    deck.CreateDeck(settings.Cards(), settings.Manilhas());
    for (const Card& c : deck.CurrentDeck()) {
        if (IdOf(c) != NO_CARD) r._deck.push_back(IdOf(c));
    }
    r._fixed = settings.FixedManilhas();
    r._maxSetPoints = settings.MaxSetPoints();
    r._handOf11Value = settings.HandOf11Value();
    const auto& ladder = settings.TrucoPoints();
    r._ladderSize = std::min<int>(static_cast<int>(ladder.size()), MAX_LADDER);
    for (int i = 0; i < r._ladderSize; ++i) r._ladder[i] = ladder[i];

    for (int v = 0; v < CARD_IDS; ++v) {
        const Card vira = CardOf(static_cast<CardId>(v));
        auto& rank = r._rank[v];
        rank.fill(-1);
        for (int c = 0; c < CARD_IDS; ++c) {
            // Ranks fit a byte for any record that can run a match (at most thirteen values and a few
            // manilhas); the clamp only keeps a broken one from wrapping round.
            const int value = rules.GetCardRank(vira, CardOf(static_cast<CardId>(c)));
            rank[c] = static_cast<std::int8_t>(std::clamp(value, -1, 127));
            r._topRank = std::max(r._topRank, value);
        }
        // How often a card beats one other card of the deck (a tie counts half).
        auto& beat = r._beat[v];
        beat.fill(0);
        const int others = static_cast<int>(r._deck.size()) - 1;
        for (int c = 0; c < CARD_IDS; ++c) {
            int twice = 0;
            for (CardId o : r._deck) {
                if (o == c) continue;
                twice += rank[c] > rank[o] ? 2 : (rank[c] == rank[o] ? 1 : 0);
            }
            const int share = others > 0 ? (twice * 128) / others : 0;
            beat[c] = static_cast<std::uint8_t>(std::min(share, 255));
        }
    }
    // A vira nobody saw: any card of the deck serves in the fixed form.
    r._unseenViraRow = r._deck.empty() ? 0 : r._deck.front();
    return r;
}

}  // namespace ZQ
