// The fixed part of the tutorial game: the match options it plays with (never the player's own)
// and the cards of its first two deals, the same in both forms. With the Paulista ranking the first
// deal gives the human the manilha D7 (the vira S6 makes the sevens manilhas) and the second the
// strongest card, C4 (the vira S3 makes the fours manilhas); in Mineiro both are fixed manilhas.
#pragma once

#include <array>

#include "engine/card.h"
#include "engine/game_setup.h"

namespace ZQ::Tutorial {

struct ScriptedDeal {
    std::array<Card, 3> human;  // in hand order
    std::array<Card, 3> bot;
    Card vira;
};

// The first deal is ScriptedDeals()[0], the second [1]; later deals come from the shuffled deck.
const std::array<ScriptedDeal, 2>& ScriptedDeals();

// The options of a tutorial game of the form.
struct MatchOptions {
    GameMode mode = GameMode::Paulista;
    int totalPlayers = 2;
    int totalGameSets = 1;
    DeckType deck = DeckType::Dirty;
    IronHandType ironHand = IronHandType::NotVisible;
    TableType table = TableType::Classic;

    static MatchOptions Tutorial(GameMode form);
    // The current options of GameSetup, and writing them back (never stored).
    static MatchOptions Current();
    void Apply() const;
    bool operator==(const MatchOptions&) const = default;
};

}  // namespace ZQ::Tutorial
