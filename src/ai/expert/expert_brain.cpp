/*
 * Turns a seat's view of the table into a move, a challenge answer or a hand-of-eleven vote. Each
 * decision observes the table, runs ExpertSearch with rules cached per thread, and lets Lean shift
 * the resulting values by the persona's style. Moves then pass through Touch, which may swap the
 * chosen card for a bluff or a slip. Random numbers come from the caller's seed, while the search
 * budget and the rules cache are thread-local state that outlives a call.
 */
#include "ai/expert/expert_brain.h"

#include <algorithm>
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

// Tables with equal keys share one TurnRules, so a setting that changes what TurnRules::Build
// makes has to be part of the key.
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
    style.raiseAt += memory.askShift;
    return style;
}

// The search effort at a level: a share of the full effort, never below a few dozen samples.
SearchBudget BudgetAt(int level) {
    SearchBudget b = ExpertBrain::Budget();
    if (level >= Persona::MAX_LEVEL) return b;
    // Level 3 gets 3 / 5 = 0.6 of each figure; levels below 1 count as 1.
    const float share = static_cast<float>(std::max(1, level)) / static_cast<float>(Persona::MAX_LEVEL);
    b.playouts = std::max(1, static_cast<int>(static_cast<float>(b.playouts) * share));
    b.minSamples = std::max(8, static_cast<int>(static_cast<float>(b.minSamples) * share));
    // Kept at or above minSamples, because ExpertSearch::Decide passes both to std::clamp, which
    // needs its bounds in order.
    b.maxSamples = std::max(b.minSamples, static_cast<int>(static_cast<float>(b.maxSamples) * share));
    return b;
}

// The style's lean on each choice it favours, a share of the turn's swing, and the best choice again.
void Lean(SearchResult& r, const BotStyle& style) {
    bool leaned = false;
    for (ChoiceValue& v : r.values) {
        double lean = 0.0;
        switch (v.choice.kind) {
            case Choice::Kind::Truco: lean = style._truco; break;
            case Choice::Kind::Fold: break;  // giving up unchallenged stays the search's call: nothing wins
            case Choice::Kind::Answer:
                if (v.choice.answer == TrucoResponse::Raise) lean = style._raise;
                if (v.choice.answer == TrucoResponse::Decline) lean = style._fold;
                break;
            case Choice::Kind::HandOf11: lean = v.choice.handOf11 == HandOfElevenResponse::Accept ? style._handOf11 : 0.0; break;
            case Choice::Kind::Card: break;
        }
        if (lean == 0.0) continue;
        // The lean scales with what the turn is worth: with a swing of 0.2, a _truco of 0.5 adds
        // 0.1 to asking. A negative knob takes value away.
        v.value += lean * r.swing;
        leaned = true;
    }
    // Choosing through ExpertSearch::Best keeps its rule that folding wins only a tie. A single
    // choice cannot change, so it is left alone.
    if (leaned && r.values.size() > 1) r.best = r.values[ExpertSearch::Best(r.values)].choice;
}

SearchResult Search(IGameHost& game, const Observation& o, const SeatMemory& memory, std::uint64_t seed, const Persona& persona) {
    // The style enters twice: here as our side's player in the playouts, and below as a lean on
    // the finished values.
    ExpertSearch search(ExpertBrain::RulesOf(game), o, seed, BudgetAt(persona.level), persona.style.Playout(o.Seats()), TheirsFor(memory));
    SearchResult r = search.Decide();
    Lean(r, persona.style);
    return r;
}

// A character's own touch on a move the search chose: a bluff now and then with a weak hand, and at
// a lower level now and then a card the search did not choose. Its coins come from the decision's
// seed, apart from the search's.
void Touch(SearchResult& r, const Persona& persona, std::uint64_t seed) {
    // A truco or a fold picked by the search stands; only a card can be replaced.
    if (r.best.kind != Choice::Kind::Card) return;
    FastRandom coin(seed ^ 0x5DEECE66DA3B9F21ull);
    // The search lists truco only when the seat may ask it now, so a bluff is a legal move.
    const bool canAsk = std::any_of(r.values.begin(), r.values.end(), [](const ChoiceValue& v) { return v.choice.kind == Choice::Kind::Truco; });
    if (canAsk && r.ownChance < ExpertBrain::WEAK_HAND && coin.Unit() < persona.style._bluff) {
        r.best = Choice{Choice::Kind::Truco};
        return;
    }
    // At level 3 Slip is 0.2, so about one card in five goes on to the random pick.
    if (coin.Unit() >= persona.Slip()) return;
    std::vector<Choice> cards;
    for (const ChoiceValue& v : r.values)
        if (v.choice.kind == Choice::Kind::Card) cards.push_back(v.choice);
    // The draw covers every card choice, face-down ones included, and the search's own card is
    // among them, so a slip can still land on it.
    if (!cards.empty()) r.best = cards[static_cast<std::size_t>(coin.Below(static_cast<int>(cards.size())))];
}

void Explain(const Player& player, const char* what, const SearchResult& r) {
    // Leaves before any text is built, so other builds do not pay for the formatting.
    if (!Core::Log::IsDebugBuild()) return;
    std::string text = fmt::format("Expert {} {} over {} samples:", player.SeatId(), what, r.samples);
    for (const auto& v : r.values) {
        text += fmt::format(" [{} {}{}{} {:.3f}]", static_cast<int>(v.choice.kind), v.choice.slot, v.choice.hidden ? "h" : "",
                            static_cast<int>(v.choice.answer), v.value);
    }
    AIDecisionMaker::LogAI(text);
}

}  // namespace

SearchBudget& ExpertBrain::Budget() {
    // One budget per thread: a change through the returned reference affects only decisions made
    // on the same thread.
    static thread_local SearchBudget budget;
    return budget;
}

const TurnRules& ExpertBrain::RulesOf(IGameHost& game) {
    // Being per thread, the cache needs no lock. The rules sit behind unique_ptr and are not
    // erased, so the returned reference holds until the thread ends.
    static thread_local std::map<std::string, std::unique_ptr<TurnRules>> cache;
    const std::string key = RulesKey(game.Settings());
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.emplace(key, std::make_unique<TurnRules>(TurnRules::Build(game.Settings(), game.GameRules()))).first;
    }
    return *it->second;
}

ExpertMove ExpertBrain::DecideMove(IGameHost& game, const Player& player, const SeatMemory& memory, std::uint64_t seed,
                                   const Persona& persona) {
    const auto& cards = player.Hand().Cards();
    // The fallback is the first card, face up. It also stands when the search returns a slot
    // outside the hand, and an empty hand gets a default Card.
    ExpertMove move{AIMoveDecision(cards.empty() ? Card() : cards.front(), false, false), false};
    if (cards.empty()) return move;
    const Observation o = Observe(game, player, memory);
    if (o.Blind()) {
        // Dealt face down: every card held is as unknown as the next, so any one is as good.
        FastRandom rng(seed);
        move.decision = AIMoveDecision(cards[rng.Below(static_cast<int>(cards.size()))], false, false);
        return move;
    }
    SearchResult r = Search(game, o, memory, seed, persona);
    Touch(r, persona, seed);
    Explain(player, "move", r);
    switch (r.best.kind) {
        case Choice::Kind::Truco:
            // The first card only fills the decision's card field; ExpertBot checks AskTruco first
            // and does not record a card as played.
            move.decision = AIMoveDecision(cards.front(), false, true);
            move.acceptChance = r.trucoAccepted;
            // Judged by the hand alone, so a truco the search itself chose with a chance of 0.3
            // counts as a bluff too.
            move.bluff = r.ownChance < WEAK_HAND;
            break;
        // The decision still holds the fallback card, so the caller has to check fold before
        // playing it.
        case Choice::Kind::Fold: move.fold = true; break;
        case Choice::Kind::Card:
            if (r.best.slot >= 0 && r.best.slot < static_cast<int>(cards.size())) {
                move.decision = AIMoveDecision(cards[r.best.slot], r.best.hidden, false);
            }
            break;
        default: break;
    }
    return move;
}

ExpertAnswer ExpertBrain::DecideTrucoAnswer(IGameHost& game, const Player& player, const SeatMemory& memory, std::uint64_t seed,
                                            const Persona& persona) {
    // Style leans apply here, but Touch is not called: bluffs and slips belong to moves only.
    const SearchResult r = Search(game, Observe(game, player, memory), memory, seed, persona);
    Explain(player, "answer", r);
    ExpertAnswer answer;
    for (const auto& v : r.values) {
        // Finds the entry of the chosen answer to read its win chance. With no choices nothing
        // matches, and the answer stays Decline with chance 0.
        if (v.choice.kind == r.best.kind && v.choice.answer == r.best.answer) {
            answer.response = v.choice.answer;
            answer.winChance = static_cast<float>(v.won);
        }
    }
    return answer;
}

HandOfElevenResponse ExpertBrain::DecideHandOf11(IGameHost& game, const Player& player, const SeatMemory& memory, std::uint64_t seed,
                                                 const Persona& persona) {
    const SearchResult r = Search(game, Observe(game, player, memory), memory, seed, persona);
    Explain(player, "hand of eleven", r);
    // No values means the seat had nothing to vote on, and r.best is then only a default, so
    // Decline is returned instead.
    return r.values.empty() ? HandOfElevenResponse::Decline : r.best.handOf11;
}

float ExpertBrain::OwnChance(IGameHost& game, const Player& player) {
    // Observed with an empty memory, so cards this seat played face down earlier are not recalled
    // here.
    const Observation o = Observe(game, player, {});
    if (o.Blind()) return 0.5f;
    // A direct estimate with no sampling, the same function that fills ownChance in the search.
    return PlayoutPolicy::TurnChance(o.view, o.seat);
}

}  // namespace ZQ::Expert
