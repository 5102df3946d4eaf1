// What every bot decision reads from the match, gathered once per decision: the hand sorted strongest
// first with each card's rank and chance, the current round's table with its best card and leader,
// the round index, the truco flag, the first round's result and the rounds the bot's team has won.
// Each rank is computed once here; the decisions only compare numbers. Fixed arrays keep a decision
// free of heap work, since the simulator runs millions of them.
#pragma once

#include <array>
#include <utility>

#include <fmt/format.h>

#include "ai/ai_decision_maker.h"
#include "engine/card.h"
#include "engine/match_enums.h"

namespace ZQ {

class Dealer;
class Rules;
class RoundCard;

namespace AI {

inline constexpr int MAX_HAND = 3;

struct DecisionContext {
    const Dealer* dealer = nullptr;
    const Rules* rules = nullptr;
    const Player* player = nullptr;
    int seatId = 0;
    bool debug = false;  // messages are built only when they will be written

    RoundResult myRoundTeam = RoundResult::TeamA;
    int roundIndex = 0;  // 0 first round, 1 second, 2 third
    bool truco = false;  // truco was asked in this turn
    RoundResult firstRoundResult = RoundResult::None;
    int roundsWon = 0;
    int seatCount = 2;
    float deckThreshold = 0.5f;

    // The hand, strongest first (stable among equal ranks).
    int handSize = 0;
    std::array<const Card*, MAX_HAND> hand{};
    std::array<int, MAX_HAND> rank{};
    std::array<float, MAX_HAND> chance{};

    // The current round's table, best card first.
    int tableSize = 0;
    const RoundCard* tableFirst = nullptr;
    int adversaryStrongestCardRank = -1;
    float tableChance = 0.0f;  // the chance of the table's first card
    RoundResult roundLeader = RoundResult::None;

    bool TableEmpty() const { return tableSize == 0; }
    bool LastToPlay() const { return seatCount == tableSize + 1; }
    bool FirstRoundWon() const { return firstRoundResult == myRoundTeam; }
    bool TableFirstIsMine() const;

    // Out of the hand a chance reads 0 and a rank -1, so a short hand never reads past its end.
    float Chance(int i) const { return i < handSize ? chance[i] : 0.0f; }
    int Rank(int i) const { return i < handSize ? rank[i] : -1; }
    // The card at a sorted position, the weakest one held when the hand is shorter.
    const Card& CardAt(int i) const;
    const Card& Strongest() const { return CardAt(0); }
    const Card& SecondStrongest() const { return CardAt(1); }
    const Card& Weakest() const { return CardAt(handSize - 1); }

    int CountChancesAtLeast(float threshold) const;
    int CountChancesAbove(float threshold) const;
    bool AnyRankAbove(int rankToBeat) const;
    bool AnyRankAtLeast(int rankToBeat) const;

    // Writes a message through LogAI, formatted only in debug builds.
    template <typename... Args>
    void Say(fmt::format_string<Args...> text, Args&&... args) const {
        if (debug) AIDecisionMaker::LogAI(fmt::format(text, std::forward<Args>(args)...));
    }
};

// The sorted positions of the hand's cards that pass a test, in sorted order.
struct CardSelection {
    int size = 0;
    std::array<int, MAX_HAND> index{};

    bool Empty() const { return size == 0; }
    int Strongest() const { return index[0]; }
    int Weakest() const { return index[size - 1]; }
    void Add(int i) { index[size++] = i; }
};

DecisionContext PrepareDecision(IGameHost& game, const Player& player);

CardSelection CardsWithChanceAbove(const DecisionContext& ctx, float threshold);
CardSelection CardsWithRankAbove(const DecisionContext& ctx, int rankToBeat);
CardSelection CardsWithRankAtLeast(const DecisionContext& ctx, int rankToBeat);

// A fresh uniform draw between 0 and 1 from the shared random source.
float Draw();

}  // namespace AI
}  // namespace ZQ
