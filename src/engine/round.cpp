/*
 * Stores the cards of one trick and finds its winners by ranking each card against the stored
 * vira; more than one seat returned means a tie.
 */
#include "engine/round.h"

#include <algorithm>

#include "engine/rules.h"

namespace ZQ {

void Round::NewRound(const Card& vira) {
    _vira = vira;
    _result = RoundResult::None;
    _roundCards.clear();
    _roundCards.reserve(6);
}

void Round::InsertPlayerCard(int index, RoundCard roundCard) {
    // An index outside 0 to size is pulled to the nearer end, so the insertion point stays valid.
    index = std::clamp(index, 0, static_cast<int>(_roundCards.size()));
    _roundCards.insert(_roundCards.begin() + index, std::move(roundCard));
}

std::vector<int> Round::WhoWonThisRound(const Rules& rules) const {
    // Starts below -1, the lowest rank GetCardRank gives, so the first card is taken whatever it
    // is.
    int best = -99;
    std::vector<int> seats;
    for (const auto& rc : _roundCards) {
        const int rank = rules.GetCardRank(_vira, rc.GetCard());
        if (rank > best) {
            seats.clear();
            seats.push_back(rc.PlayerSeatId());
            best = rank;
        } else if (rank == best) {
            seats.push_back(rc.PlayerSeatId());
        }
    }
    return seats;
}

}  // namespace ZQ
