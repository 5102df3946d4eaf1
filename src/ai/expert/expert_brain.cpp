/*
 * Turns a live table into a search, and the search's best choice into the answer the bot
 * controller asked for. Each decision takes an observation of the seat's view, pairs it with the
 * compact rules of the table and two play styles, a sharp one for its own team and a learnt one
 * for the other, and runs ExpertSearch on the given seed. The rules cache and the search budget
 * are held per thread, so they need no locking.
 */
#include "ai/expert/expert_brain.h"

#include <map>
#include <memory>
#include <string>

#include "ai/ai_decision_maker.h"
#include "core/log.h"
#include "engine/game_host.h"
#include "engine/game_settings.h"
#include "engine/player.h"
#include "engine/rules.h"

namespace ZQ::Expert {
namespace {

// Tables whose settings give the same key share one CompactRules. The separators matter: without
// the commas, stakes 1, 12 and 11, 2 would read alike.
std::string RulesKey(const GameSettings& s) {
    std::string key = s.Cards() + "|" + s.CardsPriority() + "|" + s.Manilhas() + (s.FixedManilhas() ? "|F|" : "|V|") +
                      std::to_string(s.MaxSetPoints());
    for (int p : s.TrucoPoints()) key += "," + std::to_string(p);
    return key;
}

// The other side as the quick player, shifted by what this seat learnt of its answers.
PlayStyle TheirsFor(const SeatMemory& memory) {
    PlayStyle style;
    style.acceptMargin += memory.acceptShift;
    style.askAt += memory.askShift;
    // One learnt shift moves both thresholds, since a raise is a challenge too. A positive shift
    // means the other side is taken to need a better hand before it asks.
    style.raiseAt += memory.askShift;
    return style;
}

SearchResult Search(IGameHost& game, const Player& player, const SeatMemory& memory, std::uint64_t seed) {
    const Observation o = Observe(game, player, memory);
    ExpertSearch search(ExpertBrain::RulesOf(game), o, seed, ExpertBrain::Budget(), PlayStyle::Sharp(o.seats), TheirsFor(memory));
    return search.Decide();
}

void Explain(const Player& player, const char* what, const SearchResult& r) {
    // Leaves before any text is built, so other builds pay nothing for the formatting.
    if (!Core::Log::IsDebugBuild()) return;
    std::string text = fmt::format("Expert {} {} over {} samples:", player.SeatId(), what, r.samples);
    for (const auto& v : r.values) {
        text += fmt::format(" [{} {}{}{} {:.3f}]", static_cast<int>(v.choice.kind), v.choice.slot, v.choice.hidden ? "h" : "",
                            static_cast<int>(v.choice.answer), v.value);
    }
    AIDecisionMaker::LogAI(text);
}

}  // namespace

// The reference is writable, and a change lasts for later decisions on the same thread but does
// not reach other threads.
SearchBudget& ExpertBrain::Budget() {
    static thread_local SearchBudget budget;
    return budget;
}

const CompactRules& ExpertBrain::RulesOf(IGameHost& game) {
    static thread_local std::map<std::string, std::unique_ptr<CompactRules>> cache;
    const std::string key = RulesKey(game.Settings());
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Entries are never removed, so the returned reference stays good until the thread ends.
        it = cache.emplace(key, std::make_unique<CompactRules>(CompactRules::Build(game.Settings(), game.GameRules()))).first;
    }
    return *it->second;
}

ExpertMove ExpertBrain::DecideMove(IGameHost& game, const Player& player, const SeatMemory& memory, std::uint64_t seed) {
    const auto& cards = player.Hand().Cards();
    // The fallback is the first card, played face up. It stands whenever the search names no
    // usable card, and an empty hand returns it with a default card.
    ExpertMove move{AIMoveDecision(cards.empty() ? Card() : cards.front(), false, false), false};
    if (cards.empty()) return move;
    const Observation o = Observe(game, player, memory);
    if (o.blind) {
        // Dealt face down: every card held is as unknown as the next, so any one is as good.
        FastRandom rng(seed);
        move.decision = AIMoveDecision(cards[rng.Below(static_cast<int>(cards.size()))], false, false);
        return move;
    }
    ExpertSearch search(RulesOf(game), o, seed, Budget(), PlayStyle::Sharp(o.seats), TheirsFor(memory));
    const SearchResult r = search.Decide();
    Explain(player, "move", r);
    switch (r.best.kind) {
        case Choice::Kind::Truco:
            // The card only fills the field here, as the choice is to ask. After an acceptance the
            // controller decides again and picks its card then.
            move.decision = AIMoveDecision(cards.front(), false, true);
            move.acceptChance = r.trucoAccepted;
            break;
        // The decision still holds the fallback card, so callers must look at the fold flag first.
        case Choice::Kind::Fold: move.fold = true; break;
        case Choice::Kind::Card:
            // The slot counts into the hand as observed, so it is checked against the live hand
            // before indexing.
            if (r.best.slot >= 0 && r.best.slot < static_cast<int>(cards.size())) {
                move.decision = AIMoveDecision(cards[r.best.slot], r.best.hidden, false);
            }
            break;
        default: break;
    }
    return move;
}

ExpertAnswer ExpertBrain::DecideTrucoAnswer(IGameHost& game, const Player& player, const SeatMemory& memory, std::uint64_t seed) {
    const SearchResult r = Search(game, player, memory, seed);
    Explain(player, "answer", r);
    ExpertAnswer answer;
    // The best choice carries no win chance of its own, so its entry is looked up among the
    // values. With no values the answer stays a decline at chance 0.
    for (const auto& v : r.values) {
        if (v.choice.kind == r.best.kind && v.choice.answer == r.best.answer) {
            answer.response = v.choice.answer;
            answer.winChance = static_cast<float>(v.won);
        }
    }
    return answer;
}

HandOfElevenResponse ExpertBrain::DecideHandOf11(IGameHost& game, const Player& player, const SeatMemory& memory, std::uint64_t seed) {
    const SearchResult r = Search(game, player, memory, seed);
    Explain(player, "hand of eleven", r);
    // No values means the seat had no vote to cast, and the best choice is then only a default, so
    // it is not read.
    return r.values.empty() ? HandOfElevenResponse::Decline : r.best.handOf11;
}

}  // namespace ZQ::Expert
