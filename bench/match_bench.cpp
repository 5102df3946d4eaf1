// Whole matches between bots on virtual time, through the same path as quillo-sim.
#include <benchmark/benchmark.h>

#include "core/log.h"
#include "tools/sim/sim_match.h"

namespace {

void WholeMatch(benchmark::State& state, ZQ::GameMode mode, ZQ::DeckType deck, int seats, int sets) {
    ZQ::Core::Log::SetConsoleEnabled(false);
    ZQ::Sim::SimOptions o;
    o.mode = mode;
    o.deck = deck;
    o.seats = seats;
    o.sets = sets;
    // Mode, seats, sets and deck are given twice, in the options and in the shared GameSetup, and
    // the two must agree.
    ZQ::GameSetup::GameMode = mode;
    ZQ::GameSetup::RegisterSettings(seats, sets, deck, ZQ::IronHandType::Visible, ZQ::TableType::Classic, false);
    long long index = 0;
    long long turns = 0;
    for (auto _ : state) {
        // The index goes up by one per match, so each iteration plays a different match number.
        const auto stats = ZQ::Sim::SimMatch::Play(o, index++, nullptr);
        turns += stats.turns;
        benchmark::DoNotOptimize(stats.winsA);
    }
    state.counters["matches/s"] = benchmark::Counter(static_cast<double>(index), benchmark::Counter::kIsRate);
    // The divisor falls back to 1 when no match was played; 60 turns over 3 matches give 20.
    state.counters["turns/match"] = static_cast<double>(turns) / static_cast<double>(index ? index : 1);
}

// The name's suffix is seats x sets: 4x3 is four seats and three sets.
BENCHMARK_CAPTURE(WholeMatch, PaulistaClean2x1, ZQ::GameMode::Paulista, ZQ::DeckType::Clean, 2, 1);
BENCHMARK_CAPTURE(WholeMatch, MineiroDirty4x3, ZQ::GameMode::Mineiro, ZQ::DeckType::Dirty, 4, 3);
BENCHMARK_CAPTURE(WholeMatch, PaulistaDirty6x5, ZQ::GameMode::Paulista, ZQ::DeckType::Dirty, 6, 5);

}  // namespace
