// The expert bot's decisions as plain functions of the table and a seed: the move (a card, face down
// or not, truco, or folding), the answer to a challenge and the hand-of-eleven vote. Each reads only
// the seat's view of the match (Observation), searches it (ExpertSearch) and changes nothing, so the
// same view and seed always give the same decision, whatever the cards the seat cannot see. A
// persona (a character's style and level) leans the choices; the plain one is the expert itself.
#pragma once

#include <cstdint>

#include "ai/expert/bot_style.h"
#include "ai/expert/expert_search.h"
#include "ai/expert/observation.h"
#include "engine/match_enums.h"
#include "engine/player_action.h"

namespace ZQ::Expert {

struct ExpertMove {
    AIMoveDecision decision;
    bool fold = false;
    float acceptChance = 0.0f;  // when it asks truco: how likely the search thinks it is taken up
    bool bluff = false;         // it asks truco with a weak hand
};

struct ExpertAnswer {
    TrucoResponse response = TrucoResponse::Decline;
    float winChance = 0.0f;  // how likely the search thinks the team takes the turn after it
};

class ExpertBrain {
public:
    // Below this chance of taking the turn (the seat's own estimate from its cards and the table)
    // a hand is weak: a truco asked with it is a bluff.
    static constexpr float WEAK_HAND = 0.35f;

    static ExpertMove DecideMove(IGameHost& game, const Player& player, const SeatMemory& memory, std::uint64_t seed,
                                 const Persona& persona = Persona::Plain());
    static ExpertAnswer DecideTrucoAnswer(IGameHost& game, const Player& player, const SeatMemory& memory, std::uint64_t seed,
                                          const Persona& persona = Persona::Plain());
    static HandOfElevenResponse DecideHandOf11(IGameHost& game, const Player& player, const SeatMemory& memory, std::uint64_t seed,
                                               const Persona& persona = Persona::Plain());

    // The seat's own estimate of taking the turn from what it sees (0.5 when its cards are dealt blind).
    static float OwnChance(IGameHost& game, const Player& player);

    // The turn rules of the table's form and deck, built once per thread and kept.
    static const TurnRules& RulesOf(IGameHost& game);
    // The search effort of every decision at the full level (tests and benchmarks lower or raise it).
    static SearchBudget& Budget();
};

}  // namespace ZQ::Expert
