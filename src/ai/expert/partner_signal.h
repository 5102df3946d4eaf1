// The signals a character gives its partners at the start of a turn (its best card: a manilha by
// its suit, else a three, a two or an ace, else "nothing"), told truthfully or not as its style has
// it, and how a partner weighs the hands it samples by a signal it was shown: a hand that agrees
// with it is likelier, by as much as the signaller is to be trusted.
#pragma once

#include "ai/expert/fast_random.h"
#include "engine/player_action.h"
#include "engine/turn_rules.h"

namespace ZQ::Expert {

// What a truthful signal says of these cards (ranked by `rank`, manilhas the four top ranks).
Signals SignalOf(const CardId* cards, int count, const std::int8_t* rank, int topRank);
// The signal given: the truth `honesty` of the time, else any other signal.
Signals ChooseSignal(Signals truth, float honesty, FastRandom& rng);
// How much likelier a sampled hand is when its truthful signal is `truth` and `shown` was given by
// a partner trusted `trust` (0 to 1): 1 when they agree, less the more the partner is trusted.
double SignalLikelihood(Signals shown, Signals truth, float trust);

}  // namespace ZQ::Expert
