// The dealer's match read as values: the turn being played as a TurnState (every hand as its seat
// holds it; the faces of the cards played face down are not kept by the dealer and read NO_CARD) and
// the score as a MatchScore. Whoever decides from a value rather than from the dealer (the expert
// bot) reads it here, and takes a seat's view of it.
#pragma once

#include "engine/match_score.h"
#include "engine/turn_state.h"

namespace ZQ {

class IGameHost;

TurnState ReadTurn(IGameHost& host, const TurnRules& rules);
MatchScore ReadScore(IGameHost& host);

}  // namespace ZQ
