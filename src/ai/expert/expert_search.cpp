#include "ai/expert/expert_search.h"

#include <algorithm>
#include <cmath>

#include "ai/expert/partner_signal.h"
#include "ai/expert/playout_policy.h"

namespace ZQ::Expert {

ExpertSearch::ExpertSearch(const TurnRules& rules, const Observation& observation, std::uint64_t seed, SearchBudget budget,
                           PlayStyle ours, PlayStyle theirs)
    : _rules(rules), _o(observation), _seed(seed), _budget(budget), _root(observation.view), _scoreValue(rules, observation.match.totalSets) {
    _model.team[_o.Team()] = ours;
    _model.team[1 - _o.Team()] = theirs;
    BuildPool();
    const int us = _o.Team();
    _values = TurnValues::For(_rules, _scoreValue, _root.score[us], _root.score[1 - us], _o.match.setsWon[us], _o.match.setsWon[1 - us]);
}

void ExpertSearch::BuildPool() {
    // Every card the seat has seen: in the hands it is shown, on the tables (its own face-down ones
    // by memory) and the vira.
    std::array<bool, CARD_IDS> seen{};
    auto mark = [&](CardId c) {
        if (c < CARD_IDS) seen[c] = true;
    };
    for (int s = 0; s < _root.seats; ++s) {
        for (int i = 0; i < _root.handSize[s]; ++i) mark(_root.hand[s][i]);
    }
    mark(_root.vira);
    for (int r = 0; r <= _root.round; ++r) {
        for (int i = 0; i < _root.TableSize(r); ++i) {
            mark(_root.tableCard[r][i]);
            mark(_root.faceDownCard[r][i]);
        }
    }
    _pool.clear();
    for (CardId c : _rules.Deck()) {
        if (!seen[c]) _pool.push_back(c);
    }
}

TurnState ExpertSearch::Sample(FastRandom& rng) const {
    TurnState s = _root;
    std::array<CardId, CARD_IDS> pool{};
    const int n = static_cast<int>(_pool.size());
    std::copy(_pool.begin(), _pool.end(), pool.begin());
    int drawn = 0;
    for (int seat = 0; seat < _root.seats; ++seat) {
        if (_root.HandSeen(seat)) continue;
        for (int i = 0; i < _root.handSize[seat] && drawn < n; ++i) {
            const int pick = drawn + rng.Below(n - drawn);
            std::swap(pool[drawn], pool[pick]);
            s.hand[seat][i] = pool[drawn++];
        }
    }
    return s;
}

namespace {

float Logistic(float x) { return 1.0f / (1.0f + std::exp(-x)); }

// How sharply the likelihood of an act rises with the chance of taking the turn.
constexpr float SLOPE = 0.08f;
// The least likelihood of a challenge, whatever the hand: people bluff.
constexpr float BLUFF_FLOOR = 0.1f;
// A card this much below unbeatable shows as much as the same chance of taking the turn.
constexpr float TOP_CARD_DISCOUNT = 0.2f;
// How much less likely a hand that would have challenged is, when its player had the chance and let it pass.
constexpr float PASSED_CHALLENGE = 0.4f;

// How likely a player with this chance of taking the turn is to do something it does from `at` on,
// `floor` of the time whatever it holds.
float Likely(float chance, float at, float floor) { return floor + (1.0f - floor) * Logistic((chance - at) / SLOPE); }

}  // namespace

float ExpertSearch::Shown(const TurnState& s, int seat) {
    return std::max(PlayoutPolicy::TurnChance(s, seat), PlayoutPolicy::TopCard(s, seat) - TOP_CARD_DISCOUNT);
}

double ExpertSearch::Plausibility(const TurnState& s) const {
    const int us = _o.Team();
    const int them = 1 - us;
    const PlayStyle& style = _model.team[them];
    float theirs = 0.0f;
    for (int p = them; p < _root.seats; p += 2) theirs = std::max(theirs, Shown(s, p));
    double w = 1.0;
    int steps = _root.trucoIndex;
    const int v = _rules.HandOf11Value();
    if (_root.score[them] == v && _root.score[us] != v) {
        w *= Likely(theirs, style.handOf11At, 0.15f);  // they chose to play their hand of eleven
        steps -= 1;
    }
    if (_root.trucoState == TrucoState::None && _root.score[0] != v && _root.score[1] != v) w *= PassedChallenges(s);
    return w * Challenges(s, theirs, steps) * PartnerSignals(s);
}

double ExpertSearch::PartnerSignals(const TurnState& s) const {
    double w = 1.0;
    for (int p = _o.Team(); p < _root.seats; p += 2) {
        if (p == _o.seat || _o.signal[p] == Signals::None || _o.signalTrust[p] <= 0.0f || _root.HandSeen(p)) continue;
        // The signal told of the hand as dealt: what the partner holds and what it played face up.
        std::array<CardId, HAND_SIZE + ROUNDS> cards{};
        int n = 0;
        for (int i = 0; i < s.handSize[p]; ++i) cards[n++] = s.hand[p][i];
        for (int r = 0; r <= _root.round; ++r) {
            for (int i = 0; i < _root.TableSize(r) && n < static_cast<int>(cards.size()); ++i) {
                if (_root.tableSeat[r][i] == p) cards[n++] = _root.tableCard[r][i];
            }
        }
        w *= SignalLikelihood(_o.signal[p], SignalOf(cards.data(), n, s.rank, _rules.TopRank()), _o.signalTrust[p]);
    }
    return w;
}

double ExpertSearch::PassedChallenges(const TurnState& s) const {
    // No challenge yet this turn, though the other side could have made one at each of its moves:
    // a hand that would have challenged is less likely.
    const int them = 1 - _o.Team();
    const PlayStyle& style = _model.team[them];
    std::array<bool, MAX_SEATS> moved{};
    for (int r = 0; r <= _root.round; ++r) {
        for (int i = 0; i < _root.TableSize(r); ++i) moved[_root.tableSeat[r][i]] = true;
    }
    double w = 1.0;
    for (int p = them; p < _root.seats; p += 2) {
        if (moved[p]) w *= 1.0 - PASSED_CHALLENGE * Logistic((Shown(s, p) - style.askAt) / SLOPE);
    }
    return w;
}

double ExpertSearch::Challenges(const TurnState& s, float theirs, int steps) const {
    const int us = _o.Team();
    const int them = 1 - us;
    const PlayStyle& style = _model.team[them];
    const float askFloor = std::max(BLUFF_FLOOR, style.bluff);
    double w = 1.0;
    // Challenges alternate: walk back from the last challenger over the steps already taken.
    int challenger = _root.trucoState == TrucoState::TeamB_Asked ? 1 : 0;
    if (_root.phase == TurnPhase::TrucoAnswer && challenger == them) {
        // A raise comes while one of ours is to move; a fresh challenge at the challenger's move.
        const bool raised = TurnState::TeamOf(_root.current) == us;
        const float e = _root.challenger >= 0 && TurnState::TeamOf(_root.challenger) == them ? Shown(s, _root.challenger) : theirs;
        w *= raised ? Likely(e, style.raiseAt, 0.1f) : Likely(e, style.askAt, askFloor);
        challenger = us;
    } else if (_root.phase == TurnPhase::TrucoAnswer) {
        challenger = them;  // our challenge is still open: the steps before it alternate from theirs
    }
    for (int step = steps - 1; step >= 0 && _root.trucoState != TrucoState::None; --step) {
        if (challenger == them) {
            w *= Likely(theirs, style.askAt, askFloor);
        } else {
            // They took up our challenge at this step: their chance beat its odds.
            const float now = static_cast<float>(_rules.Stake(step));
            const float next = static_cast<float>(_rules.Stake(step + 1));
            w *= Likely(theirs + style.challengerPrior, (next - now) / (2.0f * next) + style.challengerPrior + style.acceptMargin, 0.1f);
        }
        challenger = 1 - challenger;
    }
    return w;
}

std::vector<Choice> ExpertSearch::CardChoices(const TurnState& s) const {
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
        case TurnPhase::Play:
            if (_root.current != seat) break;
            choices = CardChoices(_root);
            if (_root.CanAskTruco(seat)) choices.push_back(Choice{Choice::Kind::Truco});
            // Folding gives away no more than losing the turn, so the search may prefer it on a
            // tie; a stake the seat took up itself is played for all the same.
            if (!_o.pledged) choices.push_back(Choice{Choice::Kind::Fold});
            break;
        case TurnPhase::TrucoAnswer:
            if (_root.answeringTeam != team || _root.Answered(seat)) break;
            for (TrucoResponse r : {TrucoResponse::Accept, TrucoResponse::Decline, TrucoResponse::Raise}) {
                if (r == TrucoResponse::Raise && !_root.canRaise) continue;
                Choice c{Choice::Kind::Answer};
                c.answer = r;
                choices.push_back(c);
            }
            break;
        case TurnPhase::HandOf11:
            if (_root.answeringTeam != team || _root.Answered(seat)) break;
            for (HandOfElevenResponse r : {HandOfElevenResponse::Accept, HandOfElevenResponse::Decline}) {
                Choice c{Choice::Kind::HandOf11};
                c.handOf11 = r;
                choices.push_back(c);
            }
            break;
        case TurnPhase::TurnOver: break;
    }
    return choices;
}

double ExpertSearch::Value(const TurnState& s) const {
    if (s.phase != TurnPhase::TurnOver) return 0.5 * (_values.win[s.trucoIndex] + _values.lose[s.trucoIndex]);
    const bool won = s.winner == _o.Team();
    return won ? _values.win[s.trucoIndex] : _values.lose[s.trucoIndex];
}

double ExpertSearch::Evaluate(const TurnState& sample, const Choice& choice, FastRandom rng, bool& won) const {
    TurnState s = sample;
    switch (choice.kind) {
        case Choice::Kind::Card: (void)s.Apply(Action::Play(_o.seat, s.hand[_o.seat][choice.slot], choice.hidden)); break;
        case Choice::Kind::Fold: (void)s.Apply(Action::Fold(_o.seat)); break;
        // The seat's answer counts where it decides the vote: partners who have not answered yet are
        // taken to answer alike (where they answer otherwise, its own answer changes nothing).
        case Choice::Kind::Answer:
            (void)s.Apply(Action::Answer(_o.seat, choice.answer));
            for (int p = _o.Team(); choice.answer != TrucoResponse::Raise && p < _root.seats && s.phase == TurnPhase::TrucoAnswer; p += 2) {
                if (!s.Answered(p)) (void)s.Apply(Action::Answer(p, choice.answer));
            }
            break;
        case Choice::Kind::HandOf11:
            (void)s.Apply(Action::HandOf11(_o.seat, choice.handOf11));
            for (int p = _o.Team(); p < _root.seats && s.phase == TurnPhase::HandOf11; p += 2) {
                if (!s.Answered(p)) (void)s.Apply(Action::HandOf11(p, choice.handOf11));
            }
            break;
        case Choice::Kind::Truco: (void)s.Apply(Action::AskTruco(_o.seat)); break;
    }
    PlayoutPolicy::PlayOut(s, _model, rng);
    won = s.phase == TurnPhase::TurnOver && s.winner == _o.Team();
    return Value(s);
}

// The running sums of one decision over its samples.
struct ExpertSearch::Tally {
    std::vector<double> sums;         // weighted value of each choice
    std::vector<double> won;          // weighted turns taken after each choice
    std::vector<double> afterAccept;  // after its truco is accepted: each card it may play then
    double trucoSettled = 0.0;        // truco declined, or raised back: the turn played out as it went
    double trucoTaken = 0.0;          // truco accepted or raised
    double weights = 0.0;
};

void ExpertSearch::AddSample(const std::vector<Choice>& choices, int truco, const std::vector<Choice>& resumed, int index,
                             Tally& t) const {
    FastRandom sampleRng(_seed ^ (0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(index + 1)));
    const TurnState sample = Sample(sampleRng);
    const double w = Plausibility(sample);
    if (w <= 0.0) return;
    t.weights += w;
    const std::uint64_t playSeed = sampleRng.Next();
    for (std::size_t j = 0; j < choices.size(); ++j) {
        bool won = false;
        if (static_cast<int>(j) != truco) {
            t.sums[j] += w * Evaluate(sample, choices[j], FastRandom(playSeed), won);
            if (won) t.won[j] += w;
            continue;
        }
        TurnState s = sample;
        FastRandom rng(playSeed);
        (void)s.Apply(Action::AskTruco(_o.seat));
        while (s.phase == TurnPhase::TrucoAnswer && s.answeringTeam != _o.Team()) PlayoutPolicy::Step(s, _model, rng);
        if (s.phase != TurnPhase::TurnOver) t.trucoTaken += w;
        if (s.phase == TurnPhase::Play && s.current == _o.seat) {
            for (std::size_t k = 0; k < resumed.size(); ++k) t.afterAccept[k] += w * Evaluate(s, resumed[k], rng, won);
        } else {
            PlayoutPolicy::PlayOut(s, _model, rng);
            t.trucoSettled += w * Value(s);
        }
    }
}

SearchResult ExpertSearch::Decide() {
    SearchResult result;
    result.swing = _values.win[_root.trucoIndex] - _values.lose[_root.trucoIndex];
    result.ownChance = PlayoutPolicy::TurnChance(_root, _o.seat);
    const std::vector<Choice> choices = Choices();
    if (choices.empty()) return result;
    result.best = choices.front();
    for (const Choice& c : choices) result.values.push_back(ChoiceValue{c, 0.0, 0.0});
    if (choices.size() == 1) return result;

    const auto trucoAt = std::find_if(choices.begin(), choices.end(), [](const Choice& c) { return c.kind == Choice::Kind::Truco; });
    const int truco = trucoAt == choices.end() ? -1 : static_cast<int>(trucoAt - choices.begin());
    const std::vector<Choice> resumed = truco >= 0 ? CardChoices(_root) : std::vector<Choice>{};
    const int cost = static_cast<int>(choices.size() + resumed.size());
    const int samples = std::clamp(_budget.playouts / std::max(1, cost), _budget.minSamples, _budget.maxSamples);

    Tally t;
    t.sums.assign(choices.size(), 0.0);
    t.won.assign(choices.size(), 0.0);
    t.afterAccept.assign(resumed.size(), 0.0);
    for (int i = 0; i < samples; ++i) AddSample(choices, truco, resumed, i, t);
    result.samples = samples;
    if (t.weights <= 0.0) return result;
    result.trucoAccepted = static_cast<float>(t.trucoTaken / t.weights);
    for (std::size_t j = 0; j < choices.size(); ++j) {
        double v = t.sums[j];
        if (static_cast<int>(j) == truco) {
            const double bestResumed = resumed.empty() ? 0.0 : *std::max_element(t.afterAccept.begin(), t.afterAccept.end());
            v = t.trucoSettled + bestResumed;
        }
        result.values[j].value = v / t.weights;
        result.values[j].won = t.won[j] / t.weights;
    }
    result.best = choices[Best(result.values)];
    return result;
}

int ExpertSearch::Best(const std::vector<ChoiceValue>& values) {
    int best = -1;
    int fold = -1;
    for (std::size_t j = 0; j < values.size(); ++j) {
        if (values[j].choice.kind == Choice::Kind::Fold) {
            fold = static_cast<int>(j);
            continue;
        }
        if (best < 0 || values[j].value > values[best].value) best = static_cast<int>(j);
    }
    // Playing on never loses more than folding, so folding wins only a tie.
    if (best < 0 || (fold >= 0 && values[fold].value > values[best].value - 1e-9)) best = fold;
    return best;
}

}  // namespace ZQ::Expert
