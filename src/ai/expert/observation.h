// Everything one seat can know about the match it plays, and nothing more: its view of the turn (the
// turn state as that seat may see it: its own hand unless the iron hand is dealt blind, its partners'
// in a hand of eleven, the vira when the form shows it, every card on the tables as it lies, the
// round results, the stake, who challenged and the answers given so far), the faces of the cards it
// played face down itself, the sets of the match, and what its partners signalled. The expert bot
// decides from this alone; the cards it does not see are sampled from what is left of the deck.
#pragma once

#include <array>
#include <cstdint>

#include "engine/match_enums.h"
#include "engine/match_score.h"
#include "engine/player_action.h"
#include "engine/turn_state.h"

namespace ZQ {
class IGameHost;
class Player;
}  // namespace ZQ

namespace ZQ::Expert {

struct Observation {
    int seat = 0;
    // The turn as the seat sees it: what it may not see reads NO_CARD; of its own cards played face
    // down it remembers the faces.
    TurnState view;
    MatchScore match;  // the sets won and how many the match has
    // The seat took up the stake now standing (it accepted or raised it, or voted to play the hand
    // of eleven) and has not played a card since: it plays one rather than give the stake up.
    bool pledged = false;
    // The signal each partner showed this turn, and how far it is to be trusted (0: not at all).
    std::array<Signals, MAX_SEATS> signal{};
    std::array<float, MAX_SEATS> signalTrust{};

    int Team() const { return seat & 1; }
    int Seats() const { return view.seats; }
    bool Blind() const { return view.blind; }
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

}  // namespace ZQ::Expert
