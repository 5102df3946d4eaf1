/*
 * Keeps a list of dealt-card entries per seat and decides whether a play matches one of them. Deal
 * or Load fills the map, replacing what was there, and ViewFor turns it into the messages that
 * Load reads on another client. Check judges a play without changing anything, so Consume has to
 * follow an accepted play to mark its entry used. Used entries stay in the list, and the find
 * methods pass over them.
 */
#include "online/match/hand_proofs.h"

#include <unistd.h>

#include <random>

#include "core/log.h"
#include "online/match/sha256.h"

namespace ZQ::Multiplayer {
namespace {

std::string Hex(const unsigned char* bytes, unsigned size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned i = 0; i < size; ++i) {
        // High four bits first: the byte 0x3A gives '3' (0x3A >> 4 is 3), then 'a' (0x3A & 0xF is
        // 10).
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
    }
    return out;
}

}  // namespace

std::string HandProofs::Commit(int seatId, const Card& card, const std::string& nonce) {
    // Dealer and receivers must build exactly the same text, since a different order, separator or
    // card name changes the digest and Check then refuses the play. With nonce "ab" and seat 2 it
    // starts "ab|2|".
    const std::string text = nonce + "|" + std::to_string(seatId) + "|" + card.Name();
    const auto digest = Sha256(text);
    if (!digest) {
        Core::Log::Error("The card proof could not be computed");
        // The empty result marks a failure. Find refuses an empty commitment, so an entry dealt
        // with one cannot pass Check.
        return {};
    }
    return Hex(digest->data(), static_cast<unsigned>(digest->size()));
}

// One call to the system's source per secret: a server deals thousands of cards a second, and
// opening a random device for each was most of what a deal cost it.
std::string HandProofs::NewNonce() {
    unsigned char bytes[16];
    if (getentropy(bytes, sizeof(bytes)) != 0) {
        std::random_device source;
        for (int i = 0; i < 16; i += 4) {
            const unsigned word = source();
            // Spreads each word over four bytes, lowest first: with i = 4 and b = 2, bits 16 to 23
            // of the word go to bytes[6].
            for (int b = 0; b < 4; ++b) bytes[i + b] = static_cast<unsigned char>(word >> (8 * b));
        }
    }
    return Hex(bytes, 16);
}

void HandProofs::Deal(const std::vector<std::pair<int, std::vector<Card>>>& hands) {
    // Entries of the previous deal go first, so their commitments no longer pass Check.
    _seats.clear();
    for (const auto& [seat, cards] : hands) {
        auto& entries = _seats[seat];
        for (const Card& card : cards) {
            Entry e;
            e.card = card;
            // One secret per card: if a hand shared one, playing a card face up would let others
            // try card names against the commitments still unused.
            e.nonce = NewNonce();
            e.commitment = Commit(seat, card, e.nonce);
            entries.push_back(std::move(e));
        }
    }
}

void HandProofs::Load(const std::vector<Messages::SeatHandProof>& proofs) {
    _seats.clear();
    for (const auto& p : proofs) {
        auto& entries = _seats[p.playerId];
        for (std::size_t i = 0; i < p.commitments.size(); ++i) {
            Entry e;
            e.commitment = p.commitments[i];
            // ViewFor sends both lists empty for a hidden seat, so an index past their end means
            // an unknown card, not an error.
            const bool known = i < p.cards.size() && i < p.nonces.size();
            // A card given with a secret that does not open its commitment is not believed.
            if (known && Commit(p.playerId, p.cards[i], p.nonces[i]) == e.commitment) {
                e.card = p.cards[i];
                e.nonce = p.nonces[i];
            } else if (known) {
                Core::Log::Warningf("A card sent for seat {} does not match its proof", p.playerId);
            }
            // Kept even when the card is unknown or refused, because a later Check of this seat
            // needs the commitment.
            entries.push_back(std::move(e));
        }
    }
}

std::vector<Messages::SeatHandProof> HandProofs::ViewFor(const std::function<bool(int)>& visible) const {
    std::vector<Messages::SeatHandProof> out;
    for (const auto& [seat, entries] : _seats) {
        Messages::SeatHandProof p;
        p.playerId = seat;
        // With an empty function no seat's cards are shown, and the result carries commitments
        // only.
        const bool show = visible && visible(seat);
        for (const auto& e : entries) {
            // Leaving out used entries moves the later ones up: of entries 0, 1 and 2 with 1 used,
            // entry 2 is sent at index 1.
            if (e.used) continue;
            p.commitments.push_back(e.commitment);
            if (show && !e.nonce.empty()) {
                p.cards.push_back(e.card);
                p.nonces.push_back(e.nonce);
            }
        }
        // Cards go whole or not at all, so readers can pair them with the commitments by index.
        if (p.cards.size() != p.commitments.size()) {
            // One unknown card is enough to get here: 3 commitments with 2 cards go out as 3
            // commitments and no cards.
            p.cards.clear();
            p.nonces.clear();
        }
        out.push_back(std::move(p));
    }
    return out;
}

const HandProofs::Entry* HandProofs::FindByCard(int seatId, const Card& card) const {
    auto it = _seats.find(seatId);
    if (it == _seats.end()) return nullptr;
    // An entry without a secret holds only a default card, so it is passed over instead of
    // compared.
    for (const auto& e : it->second)
        if (!e.used && !e.nonce.empty() && e.card == card) return &e;
    return nullptr;
}

const HandProofs::Entry* HandProofs::Find(int seatId, const std::string& commitment) const {
    auto it = _seats.find(seatId);
    if (it == _seats.end() || commitment.empty()) return nullptr;
    for (const auto& e : it->second)
        if (!e.used && e.commitment == commitment) return &e;
    return nullptr;
}

HandProofs::Entry* HandProofs::FindMutable(int seatId, const std::string& commitment) {
    // The cast is valid because this method is not const, so the entry found belongs to a map that
    // may be changed.
    return const_cast<Entry*>(Find(seatId, commitment));
}

bool HandProofs::Check(int seatId, const std::string& commitment, const Card& card, bool faceDown, const std::string& nonce,
                       std::string& why) const {
    // For a face-down play this is the whole test; the card and the nonce are then ignored.
    if (!Find(seatId, commitment)) {
        why = "its proof is not one of the seat's cards still held";
        return false;
    }
    if (!faceDown && Commit(seatId, card, nonce) != commitment) {
        why = "the card does not open its proof";
        return false;
    }
    return true;
}

void HandProofs::Consume(int seatId, const std::string& commitment) {
    // An unknown or already used commitment finds no entry, so a repeated call changes nothing.
    if (Entry* e = FindMutable(seatId, commitment)) e->used = true;
}

std::vector<HandProofs::Entry> HandProofs::Entries(int seatId) const {
    auto it = _seats.find(seatId);
    return it == _seats.end() ? std::vector<Entry>{} : it->second;
}

int HandProofs::Unused(int seatId) const {
    auto it = _seats.find(seatId);
    if (it == _seats.end()) return 0;
    int n = 0;
    // Entries with an unknown card count as well, so this also works for other players' seats: 3
    // dealt and 1 used give 2.
    for (const auto& e : it->second) n += e.used ? 0 : 1;
    return n;
}

}  // namespace ZQ::Multiplayer
