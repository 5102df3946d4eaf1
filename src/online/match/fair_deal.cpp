/*
 * Deals provably fair hands from both ends. The dealer passes SecureShuffle's result to Dealt,
 * which stores the deck with a new salt and derives the commitment from them. A receiver calls
 * Expect, then records cards through Saw and SawVira, and finally Check compares those records
 * with the revealed deck. Expect has to come first, because it clears the cards seen so far.
 */
#include "online/match/fair_deal.h"

#include <unistd.h>

#include <cstdlib>

#include "core/log.h"
#include "online/match/hand_proofs.h"
#include "online/match/sha256.h"

namespace ZQ::Multiplayer {

namespace {

std::string Hex(const unsigned char* bytes, unsigned size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned i = 0; i < size; ++i) {
        // High four bits first, so the byte 0x3C becomes "3c".
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
    }
    return out;
}

// A number below `bound` from the system's cryptographic source (getentropy: the kernel's on a
// desktop or server, the browser's crypto in a page), without the bias of a plain remainder.
std::uint32_t SecureBelow(std::uint32_t bound) {
    // The largest usable multiple of `bound`. For 40, UINT32_MAX leaves 15, so the limit is
    // 4294967280 and each remainder from 0 to 39 has equally many values below it. Draws at or
    // above it are thrown away and repeated.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    for (;;) {
        std::uint32_t value = 0;
        if (getentropy(&value, sizeof(value)) != 0) {
            Core::Log::Error("The system's random source failed; the deck is shuffled from the game's own");
            return static_cast<std::uint32_t>(std::rand()) % bound;
        }
        if (value < limit) return value % bound;
    }
}

}  // namespace

std::string FairDeal::Commit(const std::vector<Card>& drawOrder, const std::string& salt) {
    std::string text;
    for (std::size_t i = 0; i < drawOrder.size(); ++i) text += (i ? "," : "") + drawOrder[i].Name();
    text += "|" + salt;
    const auto digest = Sha256(text);
    // No digest gives an empty string, which Expecting treats as having no commitment.
    return digest ? Hex(digest->data(), static_cast<unsigned>(digest->size())) : std::string();
}

std::vector<Card> FairDeal::SecureShuffle(std::vector<Card> cards) {
    // Fixes one position at a time from the end: with 40 cards, index 39 swaps with one of 0 to
    // 39, then index 38 with one of 0 to 38. Zero or one card needs no swap.
    for (std::size_t i = cards.size(); i > 1; --i) std::swap(cards[i - 1], cards[SecureBelow(static_cast<std::uint32_t>(i))]);
    return cards;
}

void FairDeal::Dealt(int dealId, std::vector<Card> drawOrder) {
    _dealId = dealId;
    _deck = std::move(drawOrder);
    _salt = HandProofs::NewNonce();
    // Uses the members because drawOrder has already been moved from.
    _commitment = Commit(_deck, _salt);
}

void FairDeal::Expect(int dealId, std::string commitment) {
    _expected = dealId;
    _commitment = std::move(commitment);
    _seen.clear();
    _vira = {};
}

void FairDeal::Saw(int seatId, const Card& card) {
    // Names are kept in a set, so a card seen when dealt and again when played counts once.
    if (!card.Name().empty() && !card.IsHidden()) _seen[seatId].insert(card.Name());
}

bool FairDeal::Check(int dealId, const std::vector<Card>& drawOrder, const std::string& salt, int seats, std::string& why) const {
    if (dealId != _expected) {
        why = "it is not the deal the server committed to";
        return false;
    }
    if (Commit(drawOrder, salt) != _commitment) {
        why = "the revealed deck does not open the commitment";
        return false;
    }
    // Must precede the indexing below: four seats need 13 cards, twelve dealt and one turned up.
    if (static_cast<int>(drawOrder.size()) < seats * 3 + 1) {
        why = "the revealed deck is too short for the deal";
        return false;
    }
    for (const auto& [seat, cards] : _seen) {
        for (const auto& name : cards) {
            bool found = false;
            // Seat 2 is searched at indexes 6 to 8. A seat outside the range reads nothing and
            // fails the check.
            for (int i = 0; i < 3 && seat >= 0 && seat < seats; ++i) found = found || drawOrder[static_cast<std::size_t>(seat * 3 + i)].Name() == name;
            if (!found) {
                why = "seat " + std::to_string(seat) + " showed " + name + ", which the deck did not deal it";
                return false;
            }
        }
    }
    if (!_vira.Name().empty() && !_vira.IsHidden() && drawOrder[static_cast<std::size_t>(seats * 3)].Name() != _vira.Name()) {
        why = "the card turned up is not the deck's";
        return false;
    }
    return true;
}

}  // namespace ZQ::Multiplayer
