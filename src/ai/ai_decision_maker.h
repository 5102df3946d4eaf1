// The bots' three decisions, as pure functions of the match: which card to play (face down or not,
// and whether to ask truco first), how to answer a truco challenge, and whether the team plays its
// hand of eleven. They read the dealer, the rules and the teams through the match's host, draw from
// the shared random source only where a decision needs a coin, and change nothing. LogAI is their
// diagnostic voice: written only in debug builds, never read by play.
#pragma once

#include <string>
#include <vector>

#include "engine/card.h"
#include "engine/match_enums.h"
#include "engine/player_action.h"

namespace ZQ {

class IGameHost;
class Player;

class AIDecisionMaker {
public:
    static AIMoveDecision MakeMoveDecision(IGameHost& game, const Player& player);
    static TrucoResponse MakeTrucoChallengeDecision(IGameHost& game, const Player& player);
    static HandOfElevenResponse MakeHandOfElevenDecision(IGameHost& game, const Player& player);

    static void LogAI(const std::string& message);
};

}  // namespace ZQ
