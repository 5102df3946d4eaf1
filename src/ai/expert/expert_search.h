// The expert bot's search: determinized Monte Carlo over the cards its seat cannot see. Each sample
// deals the unseen cards at random among the hands that hide them (consistent with everything the
// seat saw), every choice the seat has is played out on that same deal with the quick playout
// player, and the outcome is valued at the score by ScoreValue. Samples are weighted by how well the
// hands they deal fit what the other side has shown (a team that challenged, raised, accepted or
// plays its hand of eleven tends to hold strong cards). The choice with the best weighted mean wins.
// After its own truco is accepted the seat picks its card again, knowing only that it was accepted.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/expert/fast_random.h"
#include "ai/expert/observation.h"
#include "ai/expert/playout_policy.h"
#include "ai/expert/score_value.h"
#include "engine/turn_state.h"

namespace ZQ::Expert {

struct SearchBudget {
    int playouts = 6000;  // playouts per decision, shared among its choices
    int minSamples = 48;
    int maxSamples = 700;
};

struct Choice {
    enum class Kind : std::uint8_t { Card, Truco, Fold, Answer, HandOf11 };
    Kind kind = Kind::Card;
    int slot = 0;
    bool hidden = false;
    TrucoResponse answer = TrucoResponse::Accept;
    HandOfElevenResponse handOf11 = HandOfElevenResponse::Accept;
};

struct ChoiceValue {
    Choice choice;
    double value = 0;
    double won = 0;  // how often the seat's team took the turn after this choice
};

struct SearchResult {
    Choice best;
    std::vector<ChoiceValue> values;  // every choice weighed, in the order tried
    int samples = 0;
    float trucoAccepted = 0.0f;  // how often the other side took up the seat's truco in the samples
    double swing = 0.0;          // what taking the turn instead of losing it is worth at the stake now
    float ownChance = 0.0f;      // the seat's own estimate of taking the turn, from its cards and the table
};

class ExpertSearch {
public:
    ExpertSearch(const TurnRules& rules, const Observation& observation, std::uint64_t seed, SearchBudget budget = {},
                 PlayStyle ours = {}, PlayStyle theirs = {});

    // The seat's choices at this point (its move, its answer or its hand-of-eleven vote).
    std::vector<Choice> Choices() const;
    SearchResult Decide();
    // The best of the weighed choices; folding only when nothing else could still win anything.
    static int Best(const std::vector<ChoiceValue>& values);

    // One sample of the unseen cards laid on the public state; exposed for tests.
    TurnState Sample(FastRandom& rng) const;
    // How well a sample fits what the other side has shown, between 0 and 1.
    double Plausibility(const TurnState& sample) const;

private:
    struct Tally;
    void BuildPool();
    void AddSample(const std::vector<Choice>& choices, int truco, const std::vector<Choice>& resumed, int index, Tally& t) const;
    // What a player shows by challenging: a good chance of taking the turn, or one card that is hard
    // to beat, which players back with truco even when the rest of the hand is poor.
    static float Shown(const TurnState& s, int seat);
    double PassedChallenges(const TurnState& s) const;
    // How well the sample fits the signals the seat's partners showed it.
    double PartnerSignals(const TurnState& s) const;
    double Challenges(const TurnState& s, float theirs, int steps) const;
    // The value of one choice on one sample; `won` tells whether the seat's team took the turn.
    double Evaluate(const TurnState& sample, const Choice& choice, FastRandom rng, bool& won) const;
    double Value(const TurnState& finished) const;
    // The seat's card options once play resumes at its move.
    std::vector<Choice> CardChoices(const TurnState& s) const;

    const TurnRules& _rules;
    Observation _o;
    std::uint64_t _seed;
    SearchBudget _budget;
    TurnState _root;
    std::vector<CardId> _pool;
    ScoreValue _scoreValue;
    TurnValues _values;
    PolicyModel _model;
};

}  // namespace ZQ::Expert
