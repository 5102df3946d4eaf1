// The expert bot's figures: how fast a turn state plays turns out (with the playout player, and with
// random cards and no truco for comparison with a bare baseline), and how long the expert takes over
// each decision in whole matches against the default bots (median, 99th percentile, slowest).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "ai/bot_factory.h"
#include "ai/expert/expert_brain.h"
#include "ai/expert/playout_policy.h"
#include "core/log.h"
#include "core/random.h"
#include "core/routines.h"
#include "engine/rules.h"
#include "engine/turn_state.h"
#include "game/game_controller.h"

namespace {

using namespace ZQ;

TurnRules RulesFor(GameMode mode, DeckType deck) {
    auto settings = GameSettings::Load(GameSetup::GameSettingsPath(mode, deck), 6);
    Rules rules;
    rules.SetCardsPriority(settings->CardsPriority(), settings->Manilhas(), settings->FixedManilhas());
    return TurnRules::Build(*settings, rules);
}

// One turn per iteration: shuffle, deal, play to the end.
void PlayoutTurns(benchmark::State& state, GameMode mode, DeckType deck, int seats, bool policy) {
    Core::Log::SetConsoleEnabled(false);
    const TurnRules rules = RulesFor(mode, deck);
    // The deck is copied once and each shuffle starts from the order the last one left; a uniform
    // shuffle gives a uniform order from any start, so it need not be restored.
    std::vector<CardId> stack = rules.Deck();
    TurnSetup setup;
    setup.seats = seats;
    // A fixed seed gives every run the same sequence of draws.
    Expert::FastRandom rng(7);
    for (auto _ : state) {
        // Fisher-Yates, two positions from each 64-bit draw.
        for (int i = static_cast<int>(stack.size()) - 1; i > 0; i -= 2) {
            // Each 32-bit half is scaled by multiplying and keeping the top bits, which avoids a
            // division. With i = 39 the low half gives an index from 0 to 39: a half of 0x80000000
            // times 40, shifted down by 32, is 20.
            const std::uint64_t bits = rng.Next();
            std::swap(stack[i], stack[((bits & 0xFFFFFFFFull) * static_cast<std::uint64_t>(i + 1)) >> 32]);
            // The high half serves position i - 1, scaled by i so that it picks from 0 to i - 1. A
            // deck of even size ends with i at 1, where position 0 has nothing left to swap with.
            if (i > 1) std::swap(stack[i - 1], stack[((bits >> 32) * static_cast<std::uint64_t>(i)) >> 32]);
        }
        setup.starter = rng.Below(seats);
        TurnState s = TurnState::Deal(rules, setup, stack);
        if (policy) {
            Expert::PlayoutPolicy::PlayOut(s, Expert::PolicyModel{}, rng);
        } else {
            // The baseline only ever plays cards, drawn evenly from those the current seat still
            // holds, so no raise is made.
            while (s.phase == TurnPhase::Play) {
                const int seat = s.current;
                (void)s.Apply(Action::Play(seat, s.hand[seat][rng.Below(s.handSize[seat])]));
            }
        }
        // Using the winner keeps the compiler from dropping the playout as dead work.
        benchmark::DoNotOptimize(s.winner);
    }
    // One iteration is one turn, so the iteration count as a rate is turns per second, shuffle and
    // deal included.
    state.counters["turns/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(PlayoutTurns, PolicyPaulistaDirty2, GameMode::Paulista, DeckType::Dirty, 2, true);
BENCHMARK_CAPTURE(PlayoutTurns, PolicyPaulistaDirty4, GameMode::Paulista, DeckType::Dirty, 4, true);
BENCHMARK_CAPTURE(PlayoutTurns, PolicyMineiroClean6, GameMode::Mineiro, DeckType::Clean, 6, true);
// Same mode, deck and seats as PolicyPaulistaDirty2, so the gap between the two is the cost of the
// policy.
BENCHMARK_CAPTURE(PlayoutTurns, RandomCardsPaulistaDirty2, GameMode::Paulista, DeckType::Dirty, 2, false);

// A bot controller of either level that clocks each expert decision.
template <class Base>
class Clocked : public Base {
public:
    // The list is held by reference and must outlive the controller.
    Clocked(IGameHost& host, Seat& seat, std::vector<double>& times) : Base(host, seat), _times(times) {}
    // The qualified Base call skips virtual dispatch; a plain call would come back to this
    // override without end.
    AIMoveDecision MakeMoveDecision() override { return Time([this] { return Base::MakeMoveDecision(); }); }
    TrucoResponse MakeTrucoChallengeDecision() override { return Time([this] { return Base::MakeTrucoChallengeDecision(); }); }
    HandOfElevenResponse MakeHandOfElevenDecision() override { return Time([this] { return Base::MakeHandOfElevenDecision(); }); }

private:
    template <typename F>
    auto Time(F f) {
        const auto start = std::chrono::steady_clock::now();
        auto result = f();
        // The elapsed time is worked out before the list grows, so an allocation here is not
        // counted in this decision.
        _times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        return result;
    }
    std::vector<double>& _times;
};

class ClockedGame : public GameController {
public:
    explicit ClockedGame(std::vector<double>& times) : _times(times) {}
    // The human's seat is filled like the others, so a match needs no person.
    std::unique_ptr<PlayerController> AddHumanController(Seat& seat) override { return AddOtherPlayersController(seat); }
    std::unique_ptr<PlayerController> AddOtherPlayersController(Seat& seat) override {
        // Odd seats get the default bot and even seats the clocked expert: with four seats, 0 and
        // 2 are timed.
        if (seat.id % 2 == 1) return MakeBotController(BotLevel::Normal, *this, seat);
        return std::make_unique<Clocked<ExpertController>>(*this, seat, _times);
    }

private:
    std::vector<double>& _times;
};

// Taken by value, so sorting leaves the caller's list in order of play.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The index is the fraction of the size, rounded down and clamped. With four values, 0.5 gives
    // index 2, and 1.0 gives 4, clamped to 3, the slowest.
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// Whole matches, team A experts against team B default bots; every expert decision is timed.
void ExpertDecisionTime(benchmark::State& state, GameMode mode, DeckType deck, int seats) {
    Core::Log::SetConsoleEnabled(false);
    GameSetup::GameMode = mode;
    GameSetup::RegisterSettings(seats, 1, deck, IronHandType::Visible, TableType::Classic, false);
    std::vector<double> times;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        // Clears what the previous match left scheduled before the new one is seeded and built.
        Core::Scheduler::Main().Reset();
        // Each match has its own seed, counted from 1, so a rerun plays the same series of seeds.
        Core::Random::Seed(seed++);
        // Declared before the game, so it is destroyed after the game that was given its address.
        HeadlessUIGame table;
        ClockedGame game(times);
        game.NewGame(&table);
        game.StartGame();
        // Stops at the end screen, when the scheduler has nothing more to advance, or after 400000
        // steps, so a stalled match cannot hang the run.
        for (int i = 0; i < 400000 && !table.EndScreenShown(); ++i) {
            if (!Core::Scheduler::Main().AdvanceToNext()) break;
        }
    }
    Core::Scheduler::Main().Reset();
    // The figures pool the decisions of all matches, not one figure per match.
    state.counters["decisions"] = static_cast<double>(times.size());
    state.counters["median_ms"] = Percentile(times, 0.5);
    state.counters["p99_ms"] = Percentile(times, 0.99);
    state.counters["max_ms"] = Percentile(times, 1.0);
}

// The fixed iteration count sets how many matches are played, and so how many decisions the
// percentiles rest on.
BENCHMARK_CAPTURE(ExpertDecisionTime, PaulistaDirty2, GameMode::Paulista, DeckType::Dirty, 2)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExpertDecisionTime, PaulistaClean4, GameMode::Paulista, DeckType::Clean, 4)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ExpertDecisionTime, MineiroDirty6, GameMode::Mineiro, DeckType::Dirty, 6)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
