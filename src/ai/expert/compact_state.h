// A whole turn of Truco in about two hundred bytes: hands, the three rounds' tables, the stake and
// its ladder position, the pending challenge or hand-of-eleven question with its weighted team vote,
// the set scores and the sets won. Its own small rules play it forward (a card, truco, an answer, a
// fold) with no events, no allocation and no waits, so the expert bot can copy it and play it out
// hundreds of thousands of times per decision. It follows the dealer's rules exactly: the dealer
// test replays seeded deals through both and compares every outcome.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ai/expert/compact_rules.h"
#include "engine/match_enums.h"

namespace ZQ::Expert {

inline constexpr int MAX_SEATS = 6;
inline constexpr int HAND_SIZE = 3;
inline constexpr int ROUNDS = 3;

enum class Phase : std::uint8_t { HandOf11, Play, TrucoAnswer, TurnOver };

struct CompactState {
    const CompactRules* rules = nullptr;
    const std::int8_t* rank = nullptr;   // ranks under this turn's vira
    const std::uint8_t* beat = nullptr;  // beat chances under this turn's vira

    std::uint8_t seats = 2;
    Phase phase = Phase::TurnOver;
    std::uint8_t starter = 0;  // the seat that starts the turn
    std::uint8_t current = 0;  // the seat to move (kept while a challenge is answered)
    std::uint8_t round = 0;    // the round being played, 0 to 2
    std::uint8_t played = 0;   // cards on this round's table
    CardId vira = NO_CARD;

    // Hands in the order dealt, less the cards played.
    std::array<std::array<CardId, HAND_SIZE>, MAX_SEATS> hand{};
    std::array<std::uint8_t, MAX_SEATS> handSize{};

    // Every round's table in play order; a card played face down is HIDDEN_CARD.
    std::array<std::array<CardId, MAX_SEATS>, ROUNDS> tableCard{};
    std::array<std::array<std::uint8_t, MAX_SEATS>, ROUNDS> tableSeat{};
    std::array<std::int8_t, ROUNDS> best{};        // top rank on the table
    std::array<std::uint8_t, ROUNDS> bestTeams{};  // bit 0: team A holds the top rank, bit 1: team B
    std::array<std::uint8_t, ROUNDS> bestSeat{};   // the latest seat to play the top rank
    std::array<RoundResult, ROUNDS> result{};

    std::uint8_t trucoIndex = 0;
    TrucoState trucoState = TrucoState::None;

    // The question being answered: a challenge (TrucoAnswer) or the hand of eleven (HandOf11).
    std::uint8_t askingTeam = 0;
    std::uint8_t answeringTeam = 0;
    bool canRaise = false;
    std::uint8_t answered = 0;  // one bit per seat
    std::uint8_t answers = 0;
    std::uint8_t yesWeight = 0;
    std::uint8_t allWeight = 0;
    std::array<std::uint8_t, MAX_SEATS> weight{1, 1, 1, 1, 1, 1};

    std::array<std::int16_t, 2> score{};
    std::array<std::uint8_t, 2> setsWon{};
    std::uint8_t totalSets = 1;

    // Once the turn is over: who took it, for how much, and whether that ended the set or match.
    std::uint8_t winner = 0;  // team 0 (A) or 1 (B)
    std::uint8_t points = 0;
    bool setOver = false;
    bool matchOver = false;

    static int TeamOf(int seat) { return seat & 1; }
    int TeamSize() const { return seats / 2; }
    int Stake() const { return rules->Stake(trucoIndex); }
    bool CanHideCard() const { return round >= 1; }
    int SeatsToPlay() const { return seats - played; }

    // A match of `seats` seats and `totalSets` sets, before its first deal.
    void Setup(const CompactRules& r, int seatCount, int sets);
    // Three cards to each seat in seat order from the top of a shuffled stack (its last entry), then
    // the vira, as the dealer deals; false when the stack is too small.
    bool DealFromStack(const std::vector<CardId>& stack, int turnStarter);
    // Starts the turn on the hands already laid: the hand of eleven when exactly one team is on its
    // score, else the first move of the starter.
    void StartTurn(int turnStarter, CardId turnVira);
    void SetVira(CardId turnVira);
    // After an awarded turn: the next starter, and a fresh set when the last one ended.
    void NextTurn();

    bool CanAskTruco(int seat) const;
    // The actions. Each returns false, changing nothing, when it is not allowed now.
    bool PlayCard(int slot, bool hidden);
    bool AskTruco();
    bool Fold();
    bool AnswerTruco(int seat, TrucoResponse response);
    bool AnswerHandOf11(int seat, HandOfElevenResponse response);
    // Ends the turn for a team at the current stake.
    void Award(int team);

    int HandSlotOf(int seat, CardId card) const;
    bool Answered(int seat) const { return (answered >> seat) & 1; }

private:
    void Challenge(int seat);
    // Counts a seat's answer; true once the whole team has answered.
    bool Vote(int seat, bool yes);
    // The weighted vote: a tie accepts.
    bool VoteAccepted() const { return yesWeight * 2 >= allWeight; }
    void ClearQuestion();
    void EndRound();
    bool TurnDecided() const;
    int TurnWinner() const;
};

}  // namespace ZQ::Expert
