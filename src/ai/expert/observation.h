// Everything one seat can know about the turn being played, and nothing more: its own hand (unless
// the iron hand is dealt blind), the vira when the form shows it, every card on the tables of this
// turn as it lies (face down stays face down), the round results, the stake and who challenged, the
// answers its partners have shown, the scores and sets, and its partners' hands in a hand of eleven,
// which the rules show the team. The expert bot decides from this alone; the cards it does not see
// are sampled from what is left of the deck.
#pragma once

#include <array>
#include <cstdint>

#include "ai/expert/compact_state.h"
#include "engine/match_enums.h"
#include "engine/player_action.h"

namespace ZQ {
class IGameHost;
class Player;
}  // namespace ZQ

namespace ZQ::Expert {

struct TablePlay {
    std::uint8_t seat = 0;
    CardId card = NO_CARD;  // HIDDEN_CARD when it lies face down
};

struct Observation {
    int seat = 0;
    int seats = 2;
    int totalSets = 1;
    std::array<int, 2> score{};
    std::array<int, 2> setsWon{};
    CardId vira = NO_CARD;  // NO_CARD when the form does not show it
    bool blind = false;     // the seat's own cards are dealt face down (iron hand played blind)

    Phase phase = Phase::Play;
    int starter = 0;
    int current = 0;
    int round = 0;
    std::array<std::array<TablePlay, MAX_SEATS>, ROUNDS> tables{};  // in play order
    std::array<int, ROUNDS> tableSize{};
    std::array<RoundResult, ROUNDS> results{};
    int trucoIndex = 0;
    TrucoState trucoState = TrucoState::None;
    bool canRaise = false;
    int challenger = -1;  // the seat whose challenge is being answered (its bubble shows it)

    // Cards the seat knows to be in a hand (its own; its partners' in a hand of eleven).
    std::array<std::array<CardId, HAND_SIZE>, MAX_SEATS> known{};
    std::array<bool, MAX_SEATS> handKnown{};
    std::array<int, MAX_SEATS> handCount{};
    // Cards the seat itself played face down this turn.
    std::array<CardId, HAND_SIZE> ownHidden{NO_CARD, NO_CARD, NO_CARD};
    // Answers already shown by partners to the question being asked (-1: none yet).
    std::array<int, MAX_SEATS> shownAnswer{-1, -1, -1, -1, -1, -1};
    std::array<std::uint8_t, MAX_SEATS> weight{1, 1, 1, 1, 1, 1};
    // The seat took up the stake now standing (it accepted or raised it, or voted to play the hand
    // of eleven) and has not played a card since: it plays one rather than give the stake up.
    bool pledged = false;
    // The signal each partner showed this turn, and how far it is to be trusted (0: not at all).
    std::array<Signals, MAX_SEATS> signal{};
    std::array<float, MAX_SEATS> signalTrust{};

    int Team() const { return seat & 1; }
};

// What a seat remembers that the table no longer shows: the cards it played face down this turn,
// and over the match how readily the other side accepts its challenges.
struct SeatMemory {
    std::array<CardId, HAND_SIZE> hidden{NO_CARD, NO_CARD, NO_CARD};
    // How much more the other side's chance must beat a stake's odds before it accepts than the
    // quick player assumes; learnt from the answers to this seat's own challenges.
    float acceptShift = 0.0f;
    // The chance the search gave its last challenge of being accepted, until the answer is known.
    float pendingAccept = -1.0f;
    // How much stronger the other side is when it challenges than the quick player assumes; learnt
    // from the turns this seat played after accepting a challenge.
    float askShift = 0.0f;
    // The chance the search gave of taking the turn it last accepted a challenge in, until it ends.
    float pendingWin = -1.0f;
    // It took up the stake standing now and has not played a card under it yet.
    bool pledged = false;

    void NewTurn() {
        hidden = {NO_CARD, NO_CARD, NO_CARD};
        pledged = false;
    }
    // Accepting or raising a challenge, or voting to play the hand of eleven, is taking the stake
    // up: a bot that does so then plays for it. Its next card ends the pledge.
    void Pledge() { pledged = true; }
    void Played() { pledged = false; }
    void NewMatch() { *this = SeatMemory{}; }
    void RememberHidden(CardId card);
    void Challenged(float acceptChance) { pendingAccept = acceptChance; }
    // The other side answered the seat's challenge: the answer moves the learnt shift.
    void ChallengeAnswered(bool accepted);
    void AcceptedChallenge(float winChance) { pendingWin = winChance; }
    // The turn in which the seat accepted a challenge is over.
    void AcceptedTurnEnded(bool won);
};

// Reads the seat's view of the match from the table it sits at.
Observation Observe(IGameHost& game, const Player& player, const SeatMemory& memory);

// The public part of a turn laid on a compact state: tables, results, stake, scores, phase. Hands
// are left to the caller.
void LayPublicState(const Observation& o, const CompactRules& rules, CompactState& s);

}  // namespace ZQ::Expert
