// Card proofs: how every client of a room can check that a played card was really dealt to the
// seat that plays it, while only the seat's holder (and the dealing master) knows its cards. The
// dealer commits to every dealt card with SHA-256 of a fresh random secret, the seat and the card,
// and sends every client all the commitments, but the cards and their secrets only to the clients
// that may see them. Playing a card face up reveals its secret, which anyone can check against a
// commitment of that seat not yet used; a card played face down names its commitment only, so the
// card stays unknown. A used commitment can never be used again.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/card.h"
#include "online/messages/seat_hand_proof.h"

namespace ZQ::Multiplayer {

class HandProofs {
public:
    struct Entry {
        std::string commitment;
        Card card;          // empty where this client may not see it
        std::string nonce;  // empty likewise
        bool used = false;
    };

    // Lower-case hex SHA-256 of "nonce|seat|card name".
    static std::string Commit(int seatId, const Card& card, const std::string& nonce);
    // 128 random bits from the system's source, as hex.
    static std::string NewNonce();

    void Clear() { _seats.clear(); }
    // The dealer commits to every hand it dealt.
    void Deal(const std::vector<std::pair<int, std::vector<Card>>>& hands);
    // A receiver keeps what it was told (cards and secrets only where it may see them).
    void Load(const std::vector<Messages::SeatHandProof>& proofs);
    // The unused proofs per seat, with cards and secrets only for the seats `visible` accepts.
    std::vector<Messages::SeatHandProof> ViewFor(const std::function<bool(int seatId)>& visible) const;

    // An unused entry of the seat holding this card (known cards only); null when none.
    const Entry* FindByCard(int seatId, const Card& card) const;
    // The seat's unused entry with this commitment; null when none.
    const Entry* Find(int seatId, const std::string& commitment) const;
    // Whether a play may stand: the commitment is the seat's and unused, and a face-up card opens
    // it with the secret given. Otherwise `why` says what failed.
    bool Check(int seatId, const std::string& commitment, const Card& card, bool faceDown, const std::string& nonce,
               std::string& why) const;
    void Consume(int seatId, const std::string& commitment);
    // Every entry dealt to the seat, used ones included, in the order dealt.
    std::vector<Entry> Entries(int seatId) const;
    // The seat's cards still held, as far as this client knows them (empty cards where unknown).
    int Unused(int seatId) const;

private:
    Entry* FindMutable(int seatId, const std::string& commitment);
    std::map<int, std::vector<Entry>> _seats;
};

}  // namespace ZQ::Multiplayer
