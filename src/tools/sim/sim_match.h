// One simulated match: every seat a bot, the table headless, the waits on virtual time. It counts
// what happened and, when asked, writes one JSON line per turn.
#pragma once

#include <string>
#include <vector>

#include "tools/sim/sim_options.h"

namespace ZQ::Sim {

class SimMatch {
public:
    // Seeds the shared random source from (seed, match index), so a match plays the same whichever
    // thread runs it. `trace` receives the match's lines when not null. Each thread keeps one table
    // and plays its matches on it one after another, as "play again" does in the game.
    static SimStats Play(const SimOptions& options, long long matchIndex, std::vector<std::string>* trace);
    // Drops this thread's table (the next match sets up a new one).
    static void Release();
};

}  // namespace ZQ::Sim
