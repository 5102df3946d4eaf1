// What the tutorial game asks of its overlay: the steps it opens at fixed moments of the first two
// deals (some hold the game back and call the continuation they are given when the player is done)
// and whether the player skipped the tutorial. The tutorial table screen implements it; a table
// without an overlay leaves the game unheld.
#pragma once

#include <functional>

namespace ZQ {

class Player;

class ITutorialSteps {
public:
    using Continuation = std::function<void()>;
    virtual ~ITutorialSteps() = default;

    // First deal, round 1: the human's first move, held until `callback`.
    virtual void DisplayPlayerHand(Player& p, Continuation callback) = 0;
    // First deal, round 2: held; the card must go face down.
    virtual void ShowStep7NewRound(Player& p, Continuation callback) = 0;
    // First deal, round 3: the move has started; the player is led to ask truco.
    virtual void ShowStep8NewRound(Player& p) = 0;
    // First deal, the truco was accepted: the acceptance is held; the last card must go face up.
    virtual void ShowStep10AcceptTruco(Continuation callback) = 0;
    // Second deal, round 1: the bot asked truco and the answer buttons show.
    virtual void TrucoChallengeTurn2(Player& p) = 0;
    // Second deal, round 1: the human's move, held.
    virtual void ShowStep13(Player& p, Continuation callback) = 0;
    // Second deal, round 2: the move has started; the player is led to raise the stake.
    virtual void ShowStep14(Player& p) = 0;
    // Second deal, the raise was accepted: the acceptance is held.
    virtual void ShowStep15(Continuation callback) = 0;

    virtual bool SkippedTutorial() const = 0;
};

}  // namespace ZQ
