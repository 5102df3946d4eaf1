#include "ai/expert/partner_signal.h"

namespace ZQ::Expert {
namespace {

constexpr Signals GIVEN[] = {Signals::Clubs, Signals::Hearts, Signals::Spades, Signals::Diamonds, Signals::Three,
                             Signals::Two,   Signals::Ace,    Signals::Positive, Signals::Negative};
constexpr int GIVEN_COUNT = sizeof(GIVEN) / sizeof(GIVEN[0]);
// A hand that disagrees with a fully trusted signal still keeps this share of its weight: the
// sampled deals are few, and a signal is a hint, not a card shown.
constexpr double DISAGREEING_FLOOR = 0.2;

Signals SuitSignal(char16_t suit) {
    switch (suit) {
        case u'C': return Signals::Clubs;
        case u'H': return Signals::Hearts;
        case u'S': return Signals::Spades;
        default: return Signals::Diamonds;
    }
}

}  // namespace

Signals SignalOf(const CardId* cards, int count, const std::int8_t* rank, int topRank) {
    int best = -1;
    for (int i = 0; i < count; ++i) {
        if (cards[i] >= CARD_IDS || cards[i] == HIDDEN_CARD) continue;
        if (best < 0 || rank[cards[i]] > rank[cards[best]]) best = i;
    }
    if (best < 0) return Signals::Negative;
    const Card card = CardOf(cards[best]);
    if (rank[cards[best]] > topRank - 4) return SuitSignal(card.Suit());
    if (card.Value() == "3") return Signals::Three;
    if (card.Value() == "2") return Signals::Two;
    if (card.Value() == "A") return Signals::Ace;
    return Signals::Negative;
}

Signals ChooseSignal(Signals truth, float honesty, FastRandom& rng) {
    if (rng.Unit() < honesty) return truth;
    Signals lie = GIVEN[rng.Below(GIVEN_COUNT - 1)];
    return lie == truth ? GIVEN[GIVEN_COUNT - 1] : lie;
}

double SignalLikelihood(Signals shown, Signals truth, float trust) {
    if (shown == Signals::None || shown == truth) return 1.0;
    return 1.0 - (1.0 - DISAGREEING_FLOOR) * static_cast<double>(trust);
}

}  // namespace ZQ::Expert
