#include "ai/expert/expert_search.h"

#include <algorithm>
#include <cmath>

#include "ai/expert/playout_policy.h"

namespace ZQ::Expert {

ExpertSearch::ExpertSearch(const CompactRules& rules, const Observation& observation, std::uint64_t seed, SearchBudget budget)
    : _rules(rules), _o(observation), _seed(seed), _budget(budget), _scoreValue(rules, observation.totalSets) {
    LayPublicState(_o, _rules, _root);
    BuildPool();
    const int us = _o.Team();
    _values = TurnValues::For(_rules, _scoreValue, _o.score[us], _o.score[1 - us], _o.setsWon[us], _o.setsWon[1 - us]);
}

void ExpertSearch::BuildPool() {
    std::array<bool, CARD_IDS> seen{};
    auto mark = [&](CardId c) {
        if (c < CARD_IDS) seen[c] = true;
    };
    for (int s = 0; s < _o.seats; ++s) {
        if (!_o.handKnown[s]) continue;
        for (int i = 0; i < _o.handCount[s]; ++i) mark(_o.known[s][i]);
    }
    for (CardId c : _o.ownHidden) mark(c);
    mark(_o.vira);
    for (int r = 0; r <= _o.round; ++r) {
        for (int i = 0; i < _o.tableSize[r]; ++i) mark(_o.tables[r][i].card);
    }
    _pool.clear();
    for (CardId c : _rules.Deck()) {
        if (!seen[c]) _pool.push_back(c);
    }
}

CompactState ExpertSearch::Sample(FastRandom& rng) const {
    CompactState s = _root;
    std::array<CardId, CARD_IDS> pool{};
    const int n = static_cast<int>(_pool.size());
    std::copy(_pool.begin(), _pool.end(), pool.begin());
    int drawn = 0;
    for (int seat = 0; seat < _o.seats; ++seat) {
        if (_o.handKnown[seat]) {
            s.hand[seat] = _o.known[seat];
            continue;
        }
        for (int i = 0; i < _o.handCount[seat] && drawn < n; ++i) {
            const int pick = drawn + rng.Below(n - drawn);
            std::swap(pool[drawn], pool[pick]);
            s.hand[seat][i] = pool[drawn++];
        }
    }
    return s;
}

float ExpertSearch::Plausibility(const CompactState&) const { return 1.0f; }

std::vector<Choice> ExpertSearch::CardChoices(const CompactState& s) const {
    std::vector<Choice> choices;
    const int seat = _o.seat;
    auto add = [&](bool hidden) {
        std::array<int, HAND_SIZE> ranks{};
        int distinct = 0;
        for (int i = 0; i < s.handSize[seat]; ++i) {
            const int r = s.rank[s.hand[seat][i]];
            if (std::find(ranks.begin(), ranks.begin() + distinct, r) != ranks.begin() + distinct) continue;
            ranks[distinct++] = r;
            Choice c;
            c.kind = Choice::Kind::Card;
            c.slot = i;
            c.hidden = hidden;
            choices.push_back(c);
        }
    };
    add(false);
    if (s.CanHideCard()) add(true);
    return choices;
}

std::vector<Choice> ExpertSearch::Choices() const {
    std::vector<Choice> choices;
    const int seat = _o.seat;
    const int team = _o.Team();
    switch (_root.phase) {
        case Phase::Play:
            if (_root.current != seat) break;
            choices = CardChoices(_root);
            if (_root.CanAskTruco(seat)) choices.push_back(Choice{Choice::Kind::Truco});
            choices.push_back(Choice{Choice::Kind::Fold});
            break;
        case Phase::TrucoAnswer:
            if (_root.answeringTeam != team || _root.Answered(seat)) break;
            for (TrucoResponse r : {TrucoResponse::Accept, TrucoResponse::Decline, TrucoResponse::Raise}) {
                if (r == TrucoResponse::Raise && !_root.canRaise) continue;
                Choice c{Choice::Kind::Answer};
                c.answer = r;
                choices.push_back(c);
            }
            break;
        case Phase::HandOf11:
            if (_root.answeringTeam != team || _root.Answered(seat)) break;
            for (HandOfElevenResponse r : {HandOfElevenResponse::Accept, HandOfElevenResponse::Decline}) {
                Choice c{Choice::Kind::HandOf11};
                c.handOf11 = r;
                choices.push_back(c);
            }
            break;
        case Phase::TurnOver: break;
    }
    return choices;
}

double ExpertSearch::Value(const CompactState& s) const {
    if (s.phase != Phase::TurnOver) return 0.5 * (_values.win[s.trucoIndex] + _values.lose[s.trucoIndex]);
    const bool won = s.winner == _o.Team();
    return won ? _values.win[s.trucoIndex] : _values.lose[s.trucoIndex];
}

double ExpertSearch::Evaluate(const CompactState& sample, const Choice& choice, FastRandom rng) const {
    CompactState s = sample;
    switch (choice.kind) {
        case Choice::Kind::Card: s.PlayCard(choice.slot, choice.hidden); break;
        case Choice::Kind::Fold: s.Fold(); break;
        case Choice::Kind::Answer: s.AnswerTruco(_o.seat, choice.answer); break;
        case Choice::Kind::HandOf11: s.AnswerHandOf11(_o.seat, choice.handOf11); break;
        case Choice::Kind::Truco: s.AskTruco(); break;
    }
    PlayoutPolicy::PlayOut(s, rng);
    return Value(s);
}

SearchResult ExpertSearch::Decide() {
    SearchResult result;
    const std::vector<Choice> choices = Choices();
    if (choices.empty()) return result;
    result.best = choices.front();
    for (const Choice& c : choices) result.values.push_back(ChoiceValue{c, 0.0});
    if (choices.size() == 1) return result;

    const auto trucoAt = std::find_if(choices.begin(), choices.end(), [](const Choice& c) { return c.kind == Choice::Kind::Truco; });
    const int truco = trucoAt == choices.end() ? -1 : static_cast<int>(trucoAt - choices.begin());
    const std::vector<Choice> resumed = truco >= 0 ? CardChoices(_root) : std::vector<Choice>{};
    const int cost = static_cast<int>(choices.size() + resumed.size());
    const int samples = std::clamp(_budget.playouts / std::max(1, cost), _budget.minSamples, _budget.maxSamples);

    std::vector<double> sums(choices.size(), 0.0);
    std::vector<double> afterAccept(resumed.size(), 0.0);
    double trucoSettled = 0.0;  // samples where the challenge ended the turn or was raised back
    double weights = 0.0;
    const int team = _o.Team();
    for (int i = 0; i < samples; ++i) {
        FastRandom sampleRng(_seed ^ (0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(i + 1)));
        const CompactState sample = Sample(sampleRng);
        const double w = Plausibility(sample);
        if (w <= 0.0) continue;
        weights += w;
        const std::uint64_t playSeed = sampleRng.Next();
        for (std::size_t j = 0; j < choices.size(); ++j) {
            if (static_cast<int>(j) != truco) {
                sums[j] += w * Evaluate(sample, choices[j], FastRandom(playSeed));
                continue;
            }
            CompactState s = sample;
            FastRandom rng(playSeed);
            s.AskTruco();
            while (s.phase == Phase::TrucoAnswer && s.answeringTeam != team) PlayoutPolicy::Step(s, rng);
            if (s.phase == Phase::Play && s.current == _o.seat) {
                for (std::size_t k = 0; k < resumed.size(); ++k) afterAccept[k] += w * Evaluate(s, resumed[k], rng);
            } else {
                PlayoutPolicy::PlayOut(s, rng);
                trucoSettled += w * Value(s);
            }
        }
    }
    result.samples = samples;
    if (weights <= 0.0) return result;
    for (std::size_t j = 0; j < choices.size(); ++j) {
        double v = sums[j];
        if (static_cast<int>(j) == truco) {
            const double bestResumed = resumed.empty() ? 0.0 : *std::max_element(afterAccept.begin(), afterAccept.end());
            v = trucoSettled + bestResumed;
        }
        result.values[j].value = v / weights;
    }
    // The best choice; folding only when nothing else could still win anything.
    int best = -1;
    int fold = -1;
    for (std::size_t j = 0; j < choices.size(); ++j) {
        if (choices[j].kind == Choice::Kind::Fold) {
            fold = static_cast<int>(j);
            continue;
        }
        if (best < 0 || result.values[j].value > result.values[best].value) best = static_cast<int>(j);
    }
    if (best < 0 || (fold >= 0 && std::abs(result.values[best].value - result.values[fold].value) < 1e-9)) best = fold;
    result.best = choices[best];
    return result;
}

}  // namespace ZQ::Expert
