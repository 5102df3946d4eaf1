// What the bots' decisions and the card ranking cost per call, on tables dealt and played by the real
// dealer: the seat to move with the cards it was dealt and the cards already on the table. Bot traces
// are switched off, as in release play.
#include <benchmark/benchmark.h>

#include <memory>

#include "ai/ai_decision_maker.h"
#include "core/log.h"
#include "core/random.h"
#include "core/routines.h"
#include "engine/game_setup.h"
#include "table_harness.h"

namespace {

using ZQ::Testing::TableHarness;

// A dealt match played forward by hand: every seat plays its first card until `played` cards are
// down in total, so the seat to move faces a real table in a real round.
class PlayedTable {
public:
    PlayedTable(int seats, ZQ::GameMode mode, ZQ::DeckType deck, int played) {
        ZQ::Core::Log::SetDebugEnabled(false);
        ZQ::Core::Log::SetConsoleEnabled(false);
        ZQ::Core::Scheduler::Main().Reset();
        ZQ::Core::Random::Seed(2024);
        ZQ::GameSetup::SelectedDeck = deck;
        _table = std::make_unique<TableHarness>(seats, TableHarness::LoadSettings(mode, deck, seats),
                                                TableHarness::Control::Manual);
        _table->Start(1);
        _table->RunUntilIdle();
        for (int i = 0; i < played && Mover(); ++i) {
            Mover()->UseCard(0, false);
            _table->RunUntilIdle();
        }
    }
    ~PlayedTable() {
        _table.reset();
        ZQ::Core::Scheduler::Main().Reset();
    }

    ZQ::IGameHost& Host() { return *_table; }
    ZQ::Player* Mover() { return _table->GetDealerRef().CurrentPlayer(); }
    ZQ::Dealer& GetDealer() { return _table->GetDealerRef(); }
    ZQ::Rules& GameRules() { return _table->GameRules(); }

private:
    std::unique_ptr<TableHarness> _table;
};

// Args: seats, cards already played in the turn.
void Shapes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"seats", "played"});
    b->Args({2, 0});  // leading the first round
    b->Args({2, 1});  // answering the first card
    b->Args({4, 3});  // last seat of the first round
    b->Args({4, 5});  // second round, a partner and an opponent down
    b->Args({6, 4});  // six seats, first round, four down
}

void BM_MakeMoveDecision(benchmark::State& state) {
    PlayedTable table(static_cast<int>(state.range(0)), ZQ::GameMode::Paulista, ZQ::DeckType::Dirty,
                      static_cast<int>(state.range(1)));
    ZQ::Player& mover = *table.Mover();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZQ::AIDecisionMaker::MakeMoveDecision(table.Host(), mover));
    }
}
BENCHMARK(BM_MakeMoveDecision)->Apply(Shapes);

void BM_MakeTrucoChallengeDecision(benchmark::State& state) {
    PlayedTable table(static_cast<int>(state.range(0)), ZQ::GameMode::Paulista, ZQ::DeckType::Dirty,
                      static_cast<int>(state.range(1)));
    ZQ::Player& mover = *table.Mover();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZQ::AIDecisionMaker::MakeTrucoChallengeDecision(table.Host(), mover));
    }
}
BENCHMARK(BM_MakeTrucoChallengeDecision)->Apply(Shapes);

void BM_MakeHandOfElevenDecision(benchmark::State& state) {
    PlayedTable table(static_cast<int>(state.range(0)), ZQ::GameMode::Paulista, ZQ::DeckType::Dirty, 0);
    ZQ::Player& mover = *table.Mover();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZQ::AIDecisionMaker::MakeHandOfElevenDecision(table.Host(), mover));
    }
}
BENCHMARK(BM_MakeHandOfElevenDecision)->ArgName("seats")->Arg(2)->Arg(6);

// One rank per iteration, cycling through every card of the deck against the turn's vira. Arg: 0 for
// the Paulista rules (manilhas follow the vira), 1 for Mineiro (fixed manilhas).
void BM_GetCardRank(benchmark::State& state) {
    const auto mode = state.range(0) == 0 ? ZQ::GameMode::Paulista : ZQ::GameMode::Mineiro;
    PlayedTable table(2, mode, ZQ::DeckType::Dirty, 0);
    const ZQ::Rules& rules = table.GameRules();
    const ZQ::Card vira = table.GetDealer().Vira();
    const auto& deck = table.Host().GameDeck().CurrentDeck();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rules.GetCardRank(vira, deck[i]));
        if (++i == deck.size()) i = 0;
    }
}
BENCHMARK(BM_GetCardRank)->ArgName("mineiro")->Arg(0)->Arg(1);

}  // namespace
