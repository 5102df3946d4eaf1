// One deal of Truco as a value: the hands, the vira and its manilhas (through the rank row), the
// three rounds' tables in play order and their results, the stake and its ladder position, who
// challenged last, the pending question (a challenge or the hand of eleven) with the answers given so
// far and the weight of each seat's vote, the hand of eleven and the iron hand, and whose decision is
// open. Legal lists what a seat may do now and Apply does it, or refuses and changes nothing (After
// gives the next state as a new value); ViewOf is what one seat may see of it. It plays exactly by
// the dealer's rules, with no events, no allocation and no waits, so a bot can copy it and play it
// out hundreds of thousands of times.
//
// The fields are plain data to read; they change through Apply, except where a holder of a view lays
// in the cards it could not see (a sampled deal).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/action.h"
#include "engine/match_enums.h"
#include "engine/turn_rules.h"

namespace ZQ {

inline constexpr int MAX_SEATS = 6;
inline constexpr int HAND_SIZE = 3;
inline constexpr int ROUNDS = 3;

enum class TurnPhase : std::uint8_t { HandOf11, Play, TrucoAnswer, TurnOver };

using SeatCards = std::array<std::array<CardId, HAND_SIZE>, MAX_SEATS>;
using TableCards = std::array<std::array<CardId, MAX_SEATS>, ROUNDS>;
inline constexpr SeatCards NO_HANDS = [] {
    SeatCards c{};
    for (auto& h : c) h.fill(NO_CARD);
    return c;
}();
inline constexpr TableCards NO_TABLE_CARDS = [] {
    TableCards c{};
    for (auto& r : c) r.fill(NO_CARD);
    return c;
}();

// What a turn needs besides its cards: the table, the seat that starts it, the set score it is
// played at, how much each seat's vote weighs, and whether the match deals the iron hand face down.
struct TurnSetup {
    int seats = 2;
    int starter = 0;
    std::array<int, 2> score{};
    std::array<std::uint8_t, MAX_SEATS> weight{1, 1, 1, 1, 1, 1};
    bool blindIronHand = false;
};

struct TurnState {
    // Every field has its initializer, so a new state is built field by field without being
    // zero-filled first (a state is made for every turn dealt).
    constexpr TurnState() {}

    const TurnRules* rules = nullptr;
    const std::int8_t* rank = nullptr;   // ranks under this turn's vira
    const std::uint8_t* beat = nullptr;  // how often each card beats one other card of the deck, under it

    std::uint8_t seats = 2;
    TurnPhase phase = TurnPhase::TurnOver;
    std::uint8_t starter = 0;  // the seat that starts the turn
    std::uint8_t current = 0;  // the seat to move (kept while a challenge is answered)
    std::uint8_t round = 0;    // the round being played, 0 to 2
    std::uint8_t played = 0;   // cards on this round's table
    CardId vira = NO_CARD;
    bool blind = false;  // an iron hand dealt face down: no seat sees its own cards

    // Hands in the order dealt, less the cards played; NO_CARD for a card this state does not show.
    SeatCards hand = NO_HANDS;
    std::array<std::uint8_t, MAX_SEATS> handSize{};
    std::uint8_t handsSeen = 0x3F;  // one bit per seat whose hand this state shows

    // Every round's table in play order, each card as it lies (HIDDEN_CARD when face down), and
    // under a face-down card the card itself (NO_CARD when face up or not seen).
    TableCards tableCard{};
    std::array<std::array<std::uint8_t, MAX_SEATS>, ROUNDS> tableSeat{};
    TableCards faceDownCard = NO_TABLE_CARDS;
    std::array<std::int8_t, ROUNDS> best{};        // top rank on the table
    std::array<std::uint8_t, ROUNDS> bestTeams{};  // bit 0: team A holds the top rank, bit 1: team B
    std::array<std::uint8_t, ROUNDS> bestSeat{};   // the latest seat to play the top rank
    std::array<RoundResult, ROUNDS> result{};

    std::uint8_t trucoIndex = 0;  // the stake's step on the ladder
    TrucoState trucoState = TrucoState::None;

    // The question being answered: a challenge (TrucoAnswer) or the hand of eleven (HandOf11).
    std::uint8_t askingTeam = 0;
    std::uint8_t answeringTeam = 0;
    std::int8_t challenger = -1;  // the seat whose challenge is open
    bool canRaise = false;
    std::uint8_t answered = 0;    // one bit per seat that answered
    std::uint8_t acceptedBy = 0;  // ... and accepted
    std::array<std::uint8_t, MAX_SEATS> weight{1, 1, 1, 1, 1, 1};

    std::array<std::int16_t, 2> score{};  // the set score the turn is played at

    // Once the turn is over: who took it, and for how much.
    std::uint8_t winner = 0;  // team 0 (A) or 1 (B)
    std::int16_t points = 0;

    // Three cards to each seat in seat order from the top of a shuffled stack (its last entry), then
    // the vira, as the dealer deals. A stack too small for the table, or a table of other than 2, 4
    // or 6 seats, deals nothing: the turn is over before it starts (the rules records are checked to
    // hold enough cards for every table).
    static TurnState Deal(const TurnRules& rules, const TurnSetup& setup, const std::vector<CardId>& stack);
    // The turn on hands already dealt: the hand of eleven when exactly one team is on its score,
    // else the starter's first move.
    static TurnState Start(const TurnRules& rules, const TurnSetup& setup, const SeatCards& hands, CardId vira);

    // What the seat may do now: nothing when no decision of its own is open, and no card this state
    // does not show.
    ActionList Legal(int seat) const;
    // Does the action when it is legal; otherwise returns false and changes nothing.
    [[nodiscard]] bool Apply(const Action& action);
    // The state the action leads to, or nothing when it is refused.
    std::optional<TurnState> After(const Action& action) const {
        TurnState next = *this;
        if (!next.Apply(action)) return std::nullopt;
        return next;
    }
    // What one seat may see: its own hand (none of it in an iron hand dealt face down), its partners'
    // in a hand of eleven, the vira where the form shows it, and of the cards played face down only
    // its own. What it may not see reads NO_CARD.
    TurnState ViewOf(int seat) const;

    // One bit per seat with a decision open: the seat to move, or the seats still to answer.
    std::uint8_t Deciding() const;
    bool CanAskTruco(int seat) const;
    bool CanHideCard() const { return round >= 1; }
    bool Answered(int seat) const { return (answered >> seat) & 1; }
    int Answers() const;
    bool HandSeen(int seat) const { return (handsSeen >> seat) & 1; }
    // The cards on a round's table: every seat's in an earlier round, those played so far in this one.
    int TableSize(int r) const { return r < round ? seats : (r == round ? played : 0); }

    static int TeamOf(int seat) { return seat & 1; }
    int TeamSize() const { return seats / 2; }
    int Stake() const { return rules->Stake(trucoIndex); }
    int HandSlotOf(int seat, CardId card) const;

    // Puts a card on the current round's table and keeps the round's top rank; the legality test
    // and the end of the round are the caller's.
    void Lay(int seat, CardId card, bool faceDown);

    bool operator==(const TurnState&) const = default;

private:
    // The turn's start on the hands already laid.
    void Begin(const TurnRules& turnRules, const TurnSetup& setup, CardId turnVira);
    bool PlayCard(int seat, CardId card, bool faceDown);
    bool AnswerTruco(int seat, TrucoResponse response);
    bool AnswerHandOf11(int seat, HandOfElevenResponse response);
    void Challenge(int seat);
    // Counts a seat's answer; true once the whole team has answered.
    bool Vote(int seat, bool yes);
    // The dealer's weighted vote: accepted when the accepting weight is at least half of all the
    // weight that answered.
    bool VoteAccepted() const;
    void ClearQuestion();
    void EndRound();
    bool TurnDecided() const;
    int TurnWinner() const;
    // Ends the turn for a team at the stake standing.
    void Award(int team);
    // The question was answered no: the team that asked takes the turn.
    void Refused();
};

inline bool TurnState::CanAskTruco(int seat) const {
    // No truco in a hand of eleven nor in an iron hand; a team never challenges twice in a row; and
    // a step above the stake must exist.
    const int v = rules->HandOf11Value();
    if (score[0] == v || score[1] == v) return false;
    const TrucoState own = TeamOf(seat) == 1 ? TrucoState::TeamB_Asked : TrucoState::TeamA_Asked;
    if (trucoState == own) return false;
    return trucoIndex < rules->LadderSize() - 1;
}

// Inline, so a caller that builds its action in place goes straight to the step it takes.
inline bool TurnState::Apply(const Action& a) {
    const int seat = a.seat;
    if (a.kind == ActionKind::Card) return PlayCard(seat, a.card, a.faceDown);  // only the seat to move plays
    if (seat >= seats) return false;
    switch (a.kind) {
        case ActionKind::Card: break;
        case ActionKind::Truco:
            if (phase != TurnPhase::Play || seat != current || !CanAskTruco(seat)) return false;
            Challenge(seat);
            return true;
        case ActionKind::Fold:
            if (phase != TurnPhase::Play || seat != current) return false;
            Award(1 - TeamOf(seat));
            return true;
        case ActionKind::Answer: return AnswerTruco(seat, a.answer);
        case ActionKind::HandOf11:
            if (a.answer != TrucoResponse::Accept && a.answer != TrucoResponse::Decline) return false;
            return AnswerHandOf11(seat, a.HandOf11Answer());
    }
    return false;
}

inline int TurnState::HandSlotOf(int seat, CardId card) const {
    // The slots past a hand hold NO_CARD, which is never a card held.
    if (card == NO_CARD) return -1;
    const auto& h = hand[seat];
    return h[0] == card ? 0 : h[1] == card ? 1 : h[2] == card ? 2 : -1;
}

// Every card of every playout passes here: kept inline into the callers, which the compiler would
// not do of itself for a function this size.
[[gnu::always_inline]] inline bool TurnState::PlayCard(int seat, CardId card, bool faceDown) {
    if (phase != TurnPhase::Play || seat != current || (faceDown && !CanHideCard())) return false;
    const int slot = HandSlotOf(seat, card);
    if (slot < 0) return false;
    // The slots past a hand hold NO_CARD, so the cards after the one played move up by one.
    auto& h = hand[seat];
    h[0] = slot == 0 ? h[1] : h[0];
    h[1] = slot <= 1 ? h[2] : h[1];
    h[2] = NO_CARD;
    --handSize[seat];
    Lay(seat, card, faceDown);
    if (played == seats) EndRound();
    else current = static_cast<std::uint8_t>(seat + 1 == seats ? 0 : seat + 1);
    return true;
}

inline void TurnState::Lay(int seat, CardId card, bool faceDown) {
    const CardId lying = faceDown ? HIDDEN_CARD : card;
    const int r = rank[lying];
    const std::uint8_t teamBit = static_cast<std::uint8_t>(1 << TeamOf(seat));
    tableCard[round][played] = lying;
    tableSeat[round][played] = static_cast<std::uint8_t>(seat);
    if (faceDown) faceDownCard[round][played] = card;  // a fresh turn's places read NO_CARD
    // The dealer keeps a round strongest first, a later card before an earlier one of the same rank:
    // its winners are every seat of the top rank, the latest of them first.
    if (played == 0 || r > best[round]) {
        best[round] = static_cast<std::int8_t>(r);
        bestTeams[round] = teamBit;
        bestSeat[round] = static_cast<std::uint8_t>(seat);
    } else if (r == best[round]) {
        bestTeams[round] |= teamBit;
        bestSeat[round] = static_cast<std::uint8_t>(seat);
    }
    ++played;
}

}  // namespace ZQ
