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
    // thread runs it. `trace` receives the match's lines when not null.
    static SimStats Play(const SimOptions& options, long long matchIndex, std::vector<std::string>* trace);
};

}  // namespace ZQ::Sim
