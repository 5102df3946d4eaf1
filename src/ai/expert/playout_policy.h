// The quick player that plays a sampled deal out to the end of the turn, for every seat in turn.
// Each seat decides from what that seat could know: its own hand, the cards on the table, the round
// results, the stake and the scores (and its partners' hands in a hand of eleven, which the rules
// show the team), never another seat's cards. It plays sound, simple Truco: take a round as cheaply
// as it can, keep strength when its partner is winning, ask truco with good chances or now and then
// as a bluff, and answer a challenge by the odds the stake offers.
#pragma once

#include "ai/expert/fast_random.h"
#include "engine/turn_state.h"

namespace ZQ::Expert {

// How one team plays in the playouts: when it asks, bluffs, accepts, raises and plays its hand of
// eleven. The search gives its own team and the other side a style each.
struct PlayStyle {
    float askAt = 0.66f;          // asks truco from this chance of taking the turn
    float bluff = 0.07f;          // asks anyway this often with a poor hand
    float acceptMargin = 0.08f;   // accepts when its chance beats the stake's odds by this much
    float challengerPrior = 0.1f;  // how much a challenge lowers its own chance
    float raiseAt = 0.78f;        // raises from this chance
    float handOf11At = 0.45f;     // plays its hand of eleven from this chance
    float noise = 0.04f;          // plays an unexpected card this often

    // Tighter and sharper play, found by playing the quick player against the default bots at each
    // table size: how the expert expects itself and its partners to play the rest of a turn.
    static PlayStyle Sharp(int seats);
};

struct PolicyModel {
    std::array<PlayStyle, 2> team{};  // by team: 0 A, 1 B
};

struct PolicyMove {
    int slot = 0;
    bool hidden = false;
    bool askTruco = false;
};

class PlayoutPolicy {
public:
    // The card the seat to move would play (and whether it would ask truco first).
    static PolicyMove ChooseMove(const TurnState& s, const PlayStyle& style, FastRandom& rng);
    static TrucoResponse ChooseAnswer(const TurnState& s, int seat, const PlayStyle& style, FastRandom& rng);
    static HandOfElevenResponse ChooseHandOf11(const TurnState& s, int seat, const PlayStyle& style, FastRandom& rng);

    // Plays one step: the move of the seat to move, or every pending answer.
    static void Step(TurnState& s, const PolicyModel& model, FastRandom& rng);
    // Plays the turn to its end.
    static void PlayOut(TurnState& s, const PolicyModel& model, FastRandom& rng);

    // The seat's own estimate that its team takes the turn, from what it can see (its hand as it
    // stands, the table and the rounds so far), between 0 and 1.
    static float TurnChance(const TurnState& s, int seat);
    // How hard the seat's best card is to beat (its card on this round's table included), 0 to 1.
    static float TopCard(const TurnState& s, int seat);
};

}  // namespace ZQ::Expert
