// The record of one turn as its dealer saw it: who started, what was dealt, every action in order
// (each vote with its weight), the rounds, the winner and the scores after it. It writes itself as
// one JSON line: the simulator's traces, and the server's log of the matches it deals.
#pragma once

#include <string>
#include <vector>

#include "engine/card.h"
#include "engine/match_enums.h"
#include "engine/player_action.h"

namespace ZQ {

struct TurnTrace {
    long long match = 0;
    std::string room;  // where the server dealt it; empty elsewhere
    int set = 0;
    std::string form;
    std::string deck;
    int seats = 0;
    int startingSeat = 0;
    std::vector<std::vector<Card>> hands;
    Card vira;
    std::vector<Card> manilhas;
    bool ironHand = false;
    std::vector<TurnAction> actions;
    std::vector<RoundResult> rounds;
    TeamsName winner = TeamsName::None;
    int stake = 0;
    int scoreA = 0;
    int scoreB = 0;

    std::string ToJsonLine() const;
    // A few readable lines for someone watching the bots play.
    std::string ToText() const;
};

}  // namespace ZQ
