// The quick player that plays a sampled deal out to the end of the turn, for every seat in turn.
// Each seat decides from what that seat could know: its own hand, the cards on the table, the round
// results, the stake and the scores (and its partners' hands in a hand of eleven, which the rules
// show the team), never another seat's cards. It plays sound, simple Truco: take a round as cheaply
// as it can, keep strength when its partner is winning, ask truco with good chances or now and then
// as a bluff, and answer a challenge by the odds the stake offers.
#pragma once

#include "ai/expert/compact_state.h"
#include "ai/expert/fast_random.h"

namespace ZQ::Expert {

struct PolicyMove {
    int slot = 0;
    bool hidden = false;
    bool askTruco = false;
};

class PlayoutPolicy {
public:
    // The card the seat to move would play (and whether it would ask truco first).
    static PolicyMove ChooseMove(const CompactState& s, FastRandom& rng);
    static TrucoResponse ChooseAnswer(const CompactState& s, int seat, FastRandom& rng);
    static HandOfElevenResponse ChooseHandOf11(const CompactState& s, int seat, FastRandom& rng);

    // Plays one step: the move of the seat to move, or every pending answer.
    static void Step(CompactState& s, FastRandom& rng);
    // Plays the turn to its end.
    static void PlayOut(CompactState& s, FastRandom& rng);

    // The seat's own estimate that its team takes the turn, from what it can see (its hand as it
    // stands, the table and the rounds so far), between 0 and 1.
    static float TurnChance(const CompactState& s, int seat);
};

}  // namespace ZQ::Expert
