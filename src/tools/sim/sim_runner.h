// Runs many simulated matches over threads and gathers their counts and traces in match order.
#pragma once

#include <string>
#include <vector>

#include "tools/sim/sim_options.h"

namespace ZQ::Sim {

class SimRunner {
public:
    // Plays options.matches matches; when options.traceFile is set, traceLines gets every turn's
    // line in match order (the same for any number of threads).
    static SimStats Run(const SimOptions& options, std::vector<std::string>* traceLines);
};

}  // namespace ZQ::Sim
