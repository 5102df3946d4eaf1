// One card on the table: the seat that played it and the card as played (the hidden card when it
// went face down).
#pragma once

#include "engine/card.h"

namespace ZQ {

class RoundCard {
public:
    RoundCard() = default;
    RoundCard(int playerSeatId, Card card) : _playerSeatId(playerSeatId), _card(std::move(card)) {}

    int PlayerSeatId() const { return _playerSeatId; }
    const Card& GetCard() const { return _card; }

    // Public for the records that travel whole to another client.
    int _playerSeatId = 0;
    Card _card;
};

}  // namespace ZQ
