// One trick: the vira of its turn, its result, and the cards played, kept strongest first (among
// equal ranks the later card first; hidden cards at the end).
#pragma once

#include <memory>
#include <vector>

#include "engine/card.h"
#include "engine/match_enums.h"
#include "engine/round_card.h"

namespace ZQ {

class Rules;

class Round {
public:
    void NewRound(const Card& vira);
    void InsertPlayerCard(int index, RoundCard roundCard);
    // Every seat that played a card of the top rank, in table order.
    std::vector<int> WhoWonThisRound(const Rules& rules) const;

    const Card& Vira() const { return _vira; }
    RoundResult Result() const { return _result; }
    void SetResult(RoundResult r) { _result = r; }
    const std::vector<RoundCard>& RoundCards() const { return _roundCards; }

    Card _vira;
    RoundResult _result = RoundResult::None;
    std::vector<RoundCard> _roundCards;
};

}  // namespace ZQ
