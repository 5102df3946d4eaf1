// The rules of one form and deck in the shape a turn is played by: every card as a one-byte id (its
// fixed slot, Card::KnownIndex), the rank of every card under every vira in one table, the deck, the
// stake ladder and the set points. It is built from the same Rules and GameSettings the dealer uses,
// so the two can never rank differently. It also keeps, for anyone judging a hand without seeing the
// others, how often each card beats one other card of the deck.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/card.h"

namespace ZQ {

class GameSettings;
class Rules;

using CardId = std::uint8_t;
// No card: an empty slot, or a card the state's holder cannot see.
inline constexpr CardId NO_CARD = 0xFF;
inline constexpr int CARD_IDS = Card::KNOWN_COUNT;  // every standard card and the hidden one
inline constexpr CardId HIDDEN_CARD = 4 * 14 + 13;  // the slot of "#0": a card lying face down
inline constexpr int MAX_LADDER = 32;  // the longest stake ladder a rules record may have

// NO_CARD for a card outside the standard set (never dealt: the settings are checked).
CardId IdOf(const Card& card);
Card CardOf(CardId id);

class TurnRules {
public:
    // Rows are indexed by any card id, NO_CARD included (rank -1, beats nothing), so an unseen card
    // can never read past a row.
    using RankRowType = std::array<std::int8_t, 256>;
    using BeatRowType = std::array<std::uint8_t, 256>;

    static TurnRules Build(const GameSettings& settings, const Rules& rules);

    // The ranks of every card id under a vira; NO_CARD stands for a vira nobody has seen, which only
    // the fixed-manilha form allows (its ranks do not depend on the vira).
    const std::int8_t* RankRow(CardId vira) const { return _rank[RowOf(vira)].data(); }
    // The chance that the card beats one card drawn from the rest of the deck, in 1/256ths (a tie
    // counts half).
    const std::uint8_t* BeatRow(CardId vira) const { return _beat[RowOf(vira)].data(); }

    const std::vector<CardId>& Deck() const { return _deck; }
    bool FixedManilhas() const { return _fixed; }
    int MaxSetPoints() const { return _maxSetPoints; }
    int HandOf11Value() const { return _handOf11Value; }
    int LadderSize() const { return _ladderSize; }
    int Stake(int index) const { return _ladder[index]; }
    int TopRank() const { return _topRank; }

private:
    int RowOf(CardId vira) const { return vira < CARD_IDS ? vira : _unseenViraRow; }

    std::vector<RankRowType> _rank = std::vector<RankRowType>(CARD_IDS);
    std::vector<BeatRowType> _beat = std::vector<BeatRowType>(CARD_IDS);
    int _unseenViraRow = 0;
    std::vector<CardId> _deck;
    bool _fixed = false;
    int _maxSetPoints = 12;
    int _handOf11Value = 11;
    int _ladderSize = 0;
    std::array<int, MAX_LADDER> _ladder{};
    int _topRank = 1;
};

}  // namespace ZQ
