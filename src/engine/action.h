// One thing a seat does in a turn, as a small value: play a card (face up or down), ask truco (or the
// next stake), fold, answer a challenge (accept, decline, raise) or answer the hand of eleven. A turn
// state lists the actions open to a seat and applies one at a time.
#pragma once

#include <array>
#include <cstdint>

#include "engine/match_enums.h"
#include "engine/turn_rules.h"

namespace ZQ {

enum class ActionKind : std::uint8_t { Card, Truco, Fold, Answer, HandOf11 };

struct Action {
    std::uint8_t seat = 0;
    ActionKind kind = ActionKind::Card;
    CardId card = NO_CARD;  // a card played
    bool faceDown = false;  // ... face down
    // An answer to a challenge; for the hand of eleven only Accept or Decline.
    TrucoResponse answer = TrucoResponse::Accept;

    static Action Play(int seat, CardId card, bool faceDown = false) {
        return {static_cast<std::uint8_t>(seat), ActionKind::Card, card, faceDown, TrucoResponse::Accept};
    }
    static Action AskTruco(int seat) { return {static_cast<std::uint8_t>(seat), ActionKind::Truco}; }
    static Action Fold(int seat) { return {static_cast<std::uint8_t>(seat), ActionKind::Fold}; }
    static Action Answer(int seat, TrucoResponse response) {
        return {static_cast<std::uint8_t>(seat), ActionKind::Answer, NO_CARD, false, response};
    }
    static Action HandOf11(int seat, HandOfElevenResponse response) {
        const TrucoResponse r = response == HandOfElevenResponse::Accept ? TrucoResponse::Accept : TrucoResponse::Decline;
        return {static_cast<std::uint8_t>(seat), ActionKind::HandOf11, NO_CARD, false, r};
    }
    HandOfElevenResponse HandOf11Answer() const {
        return answer == TrucoResponse::Accept ? HandOfElevenResponse::Accept : HandOfElevenResponse::Decline;
    }

    bool operator==(const Action&) const = default;
};

// The actions open to one seat: at most its three cards face up and face down, truco and folding.
class ActionList {
public:
    static constexpr int CAPACITY = 8;

    void Add(const Action& a) {
        if (_count < CAPACITY) _items[_count++] = a;
    }
    int Size() const { return _count; }
    bool Empty() const { return _count == 0; }
    const Action& operator[](int i) const { return _items[i]; }
    const Action* begin() const { return _items.data(); }
    const Action* end() const { return _items.data() + _count; }
    bool Contains(const Action& a) const {
        for (const Action& x : *this)
            if (x == a) return true;
        return false;
    }

private:
    std::array<Action, CAPACITY> _items{};
    int _count = 0;
};

}  // namespace ZQ
