// The expert bot's decisions as plain functions of the table and a seed: the move (a card, face down
// or not, truco, or folding), the answer to a challenge and the hand-of-eleven vote. Each reads only
// the seat's view of the match (Observation), searches it (ExpertSearch) and changes nothing, so the
// same view and seed always give the same decision, whatever the cards the seat cannot see.
#pragma once

#include <cstdint>

#include "ai/expert/expert_search.h"
#include "ai/expert/observation.h"
#include "engine/match_enums.h"
#include "engine/player_action.h"

namespace ZQ::Expert {

struct ExpertMove {
    AIMoveDecision decision;
    bool fold = false;
    float acceptChance = 0.0f;  // when it asks truco: how likely the search thinks it is taken up
};

struct ExpertAnswer {
    TrucoResponse response = TrucoResponse::Decline;
    float winChance = 0.0f;  // how likely the search thinks the team takes the turn after it
};

class ExpertBrain {
public:
    static ExpertMove DecideMove(IGameHost& game, const Player& player, const SeatMemory& memory, std::uint64_t seed);
    static ExpertAnswer DecideTrucoAnswer(IGameHost& game, const Player& player, const SeatMemory& memory, std::uint64_t seed);
    static HandOfElevenResponse DecideHandOf11(IGameHost& game, const Player& player, const SeatMemory& memory, std::uint64_t seed);

    // The compact rules of the table's form and deck, built once per thread and kept.
    static const CompactRules& RulesOf(IGameHost& game);
    // The search effort of every decision (tests and benchmarks lower or raise it).
    static SearchBudget& Budget();
};

}  // namespace ZQ::Expert
