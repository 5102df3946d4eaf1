// Records every turn of one online match as its dealer applied it: the hands as this copy knows
// them (every hand where it dealt; elsewhere the cards it was shown), every action with its vote
// weight, the rounds, the winner and the scores, and hands each finished turn to `onTurn`. The
// server's log of the matches it deals and the simulator's traces are written from it. Either may
// go first: a dealer that goes takes the recorder's handlers with it, and a recorder that goes
// leaves handlers that do nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/event.h"
#include "engine/turn_trace.h"

namespace ZQ::Multiplayer {

class DealerMultiplayer;

class TurnRecorder {
public:
    struct Match {
        long long index = 0;
        std::string room;
        std::string form, deck;
        int seats = 0;
    };

    TurnRecorder(DealerMultiplayer& dealer, Match match);
    TurnRecorder(const TurnRecorder&) = delete;
    TurnRecorder& operator=(const TurnRecorder&) = delete;

    std::function<void(const TurnTrace&)> onTurn;

private:
    void Begin();
    void Finish();

    DealerMultiplayer& _dealer;
    Match _match;
    TurnTrace _turn;
    bool _active = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace ZQ::Multiplayer
