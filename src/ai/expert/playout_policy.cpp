#include "ai/expert/playout_policy.h"

#include <algorithm>

namespace ZQ::Expert {
namespace {

constexpr float INV256 = 1.0f / 256.0f;

// A seat's cards, strongest first.
struct SortedHand {
    int size = 0;
    std::array<int, HAND_SIZE> slot{};
    std::array<int, HAND_SIZE> rank{};
    std::array<float, HAND_SIZE> beat{};

    int Strongest() const { return slot[0]; }
    int Weakest() const { return slot[size - 1]; }
};

// Runs in every move of every playout: at most three cards, so a stable sort of slots by swaps.
SortedHand Sort(const TurnState& s, int seat) {
    SortedHand h;
    h.size = s.handSize[seat];
    const auto& cards = s.hand[seat];
    for (int i = 0; i < h.size; ++i) {
        h.slot[i] = i;
        h.rank[i] = s.rank[cards[i]];
    }
    auto order = [&](int a, int b) {
        if (h.rank[a] < h.rank[b]) {
            std::swap(h.rank[a], h.rank[b]);
            std::swap(h.slot[a], h.slot[b]);
        }
    };
    if (h.size >= 2) order(0, 1);
    if (h.size == 3) {
        order(1, 2);
        order(0, 1);
    }
    for (int i = 0; i < h.size; ++i) h.beat[i] = static_cast<float>(s.beat[cards[h.slot[i]]]) * INV256;
    return h;
}

float Power(float x, int n) {
    float p = 1.0f;
    for (int i = 0; i < n; ++i) p *= x;
    return p;
}

// The chance a team of `t` takes a round nobody has played yet when one member holds a card that
// beats a random card with chance f and the other cards of the round are unknown.
float FreshRound(float f, int t) {
    if (t <= 1) return f;
    return (static_cast<float>(t - 1) + static_cast<float>(t) * Power(f, 2 * t - 1)) / static_cast<float>(2 * t - 1);
}

// What the current round's table says to one seat.
struct TableView {
    int teamBest = -99;
    float teamBestBeat = 0.0f;
    int oppBest = -99;
    float oppBestBeat = 0.0f;
    int oppsAfter = 0;      // opponents still to play after the seat
    int partnersAfter = 0;  // partners still to play after the seat
    bool seatPlayed = false;
};

TableView ReadTable(const TurnState& s, int seat) {
    TableView v;
    const int team = TurnState::TeamOf(seat);
    const int round = s.round;
    for (int i = 0; i < s.played; ++i) {
        const int who = s.tableSeat[round][i];
        const CardId c = s.tableCard[round][i];
        const int r = s.rank[c];
        if (who == seat) v.seatPlayed = true;
        if (TurnState::TeamOf(who) == team) {
            if (r > v.teamBest) {
                v.teamBest = r;
                v.teamBestBeat = s.beat[c] * INV256;
            }
        } else if (r > v.oppBest) {
            v.oppBest = r;
            v.oppBestBeat = s.beat[c] * INV256;
        }
    }
    // Seats still to play this round, after the seat (or after the last card when it has played).
    // The teams alternate round a table of an even number of seats, so the first of them tells the
    // team of every one.
    const int toPlay = s.seats - s.played;
    const int first = v.seatPlayed ? s.current : seat + 1;
    const int count = std::max(0, v.seatPlayed ? toPlay : toPlay - 1);
    v.partnersAfter = TurnState::TeamOf(first) == team ? (count + 1) / 2 : count / 2;
    v.oppsAfter = count - v.partnersAfter;
    return v;
}

// The chance the seat's team takes the current round if the seat adds a card of rank r (or none).
float CurrentRoundChance(const TableView& v, int r, float rBeat) {
    int mine = v.teamBest;
    float mineBeat = v.teamBestBeat;
    if (r > mine) {
        mine = r;
        mineBeat = rBeat;
    }
    if (mine > v.oppBest) {
        float p = Power(mineBeat, v.oppsAfter);
        if (v.oppsAfter > 0 && v.partnersAfter > 0) p = 1.0f - (1.0f - p) * 0.6f;
        return p;
    }
    if (mine == v.oppBest) return 0.5f * Power(mineBeat, v.oppsAfter);
    return v.partnersAfter > 0 ? 0.5f * (1.0f - v.oppBestBeat) : 0.0f;
}

int Team(int seat) { return TurnState::TeamOf(seat); }

RoundResult Ours(int seat) { return Team(seat) == 0 ? RoundResult::TeamA : RoundResult::TeamB; }

float SeatTurnChance(const TurnState& s, int seat, const SortedHand& h, const TableView& v) {
    const int t = s.TeamSize();
    int next = 0;  // the next card of the sorted hand still free for later rounds
    float cur;
    if (s.phase == TurnPhase::HandOf11 || (!v.seatPlayed && h.size > 0)) {
        cur = s.phase == TurnPhase::HandOf11 ? FreshRound(h.size > 0 ? h.beat[0] : 0.0f, t)
                                         : CurrentRoundChance(v, h.rank[0], h.beat[0]);
        next = 1;
    } else {
        cur = CurrentRoundChance(v, -99, 0.0f);
    }
    auto fresh = [&](int i) { return i < h.size ? FreshRound(h.beat[i], t) : 0.5f; };
    const RoundResult ours = Ours(seat);
    if (s.round == 0) {
        const float p1 = fresh(next);
        const float p2 = fresh(next + 1);
        return cur * p1 + cur * p2 + p1 * p2 - 2.0f * cur * p1 * p2;
    }
    if (s.round == 1) {
        const RoundResult r1 = s.result[0];
        const float p2 = fresh(next);
        if (r1 == RoundResult::Draw) return cur;
        if (r1 == ours) return cur + (1.0f - cur) * p2;
        return cur * p2;
    }
    return cur;
}

float SeatTurnChance(const TurnState& s, int seat) { return SeatTurnChance(s, seat, Sort(s, seat), ReadTable(s, seat)); }

bool Ahead(const TurnState& s, int seat) {
    for (int i = 0; i < s.round; ++i) {
        if (s.result[i] == Ours(seat)) return true;
    }
    return false;
}

int LeadCard(const TurnState& s, int seat, const SortedHand& h) {
    if (h.size == 1) return h.slot[0];
    if (s.round == 0) {
        // Two strong cards: give the first round a cheap card and keep them for the next two.
        if (h.size == 3 && h.beat[1] >= 0.78f) return h.slot[2];
        // One card far above the rest: open with the second and keep the top one.
        if (h.beat[0] >= 0.88f && h.beat[1] >= 0.45f) return h.slot[1];
        return h.slot[0];
    }
    (void)seat;
    return h.slot[0];
}

int FollowCard(const TurnState& s, int seat, const SortedHand& h, const TableView& v, bool& hide) {
    const bool partnerLeads = v.teamBest > v.oppBest;
    if (partnerLeads && (v.oppsAfter == 0 || v.teamBestBeat >= 0.8f)) {
        hide = s.CanHideCard();
        return h.Weakest();
    }
    const int toBeat = std::max(v.oppBest, v.teamBest);
    // The cheapest card that takes the round, or a solid one when opponents still play after.
    int beater = -1;
    for (int i = h.size - 1; i >= 0; --i) {
        if (h.rank[i] > toBeat && (v.oppsAfter == 0 || h.beat[i] >= 0.6f || i == 0)) {
            beater = i;
            break;
        }
    }
    if (beater >= 0 && !(partnerLeads && h.rank[beater] <= v.teamBest)) return h.slot[beater];
    if (partnerLeads) {
        hide = s.CanHideCard();
        return h.Weakest();
    }
    // A tie keeps the turn open: good in the first round and once a round is already ours.
    if (s.round == 0 || Ahead(s, seat)) {
        for (int i = h.size - 1; i >= 0; --i) {
            if (h.rank[i] == v.oppBest) return h.slot[i];
        }
    }
    hide = s.CanHideCard();
    return h.Weakest();
}

}  // namespace

PlayStyle PlayStyle::Sharp(int seats) {
    PlayStyle p;
    if (seats <= 2) {
        p.askAt = 0.756f;
        p.bluff = 0.11f;
        p.acceptMargin = 0.208f;
        p.challengerPrior = 0.228f;
    } else if (seats <= 4) {
        p.askAt = 0.72f;
        p.bluff = 0.0f;
        p.acceptMargin = 0.24f;
        p.challengerPrior = 0.26f;
        p.handOf11At = 0.61f;
        p.noise = 0.01f;
    } else {
        p.askAt = 0.696f;
        p.bluff = 0.006f;
        p.challengerPrior = 0.052f;
        p.raiseAt = 0.72f;
        p.handOf11At = 0.578f;
    }
    return p;
}

float PlayoutPolicy::TurnChance(const TurnState& s, int seat) { return SeatTurnChance(s, seat); }

float PlayoutPolicy::TopCard(const TurnState& s, int seat) {
    int best = 0;
    for (int i = 0; i < s.handSize[seat]; ++i) best = std::max<int>(best, s.beat[s.hand[seat][i]]);
    for (int i = 0; i < s.played; ++i) {
        if (s.tableSeat[s.round][i] == seat) best = std::max<int>(best, s.beat[s.tableCard[s.round][i]]);
    }
    return static_cast<float>(best) * INV256;
}

PolicyMove PlayoutPolicy::ChooseMove(const TurnState& s, const PlayStyle& style, FastRandom& rng) {
    PolicyMove m;
    const int seat = s.current;
    const SortedHand h = Sort(s, seat);
    if (h.size == 0) return m;
    const bool leading = s.played == 0;
    const bool mayAsk = s.CanAskTruco(seat);
    TableView v;
    if (!leading || mayAsk) v = ReadTable(s, seat);
    if (mayAsk) {
        const float e = SeatTurnChance(s, seat, h, v);
        if (e >= style.askAt || (e < 0.3f && rng.Unit() < style.bluff)) {
            m.askTruco = true;
            return m;
        }
    }
    // Now and then an unexpected card, as real players do.
    if (rng.Unit() < style.noise) {
        m.slot = rng.Below(h.size);
        return m;
    }
    if (leading) {
        m.slot = LeadCard(s, seat, h);
        return m;
    }
    bool hide = false;
    m.slot = FollowCard(s, seat, h, v, hide);
    // A card that cannot matter goes face down half the time: it tells the other side nothing.
    m.hidden = hide && rng.Unit() < 0.5f;
    return m;
}

TrucoResponse PlayoutPolicy::ChooseAnswer(const TurnState& s, int seat, const PlayStyle& style, FastRandom& rng) {
    // Whoever challenges usually holds something.
    const float e = SeatTurnChance(s, seat) - style.challengerPrior;
    const float now = static_cast<float>(s.Stake());
    const float next = static_cast<float>(s.rules->Stake(std::min<int>(s.trucoIndex + 1, s.rules->LadderSize() - 1)));
    const float odds = next > 0 ? (next - now) / (2.0f * next) : 0.5f;
    if (s.canRaise && e >= style.raiseAt && rng.Unit() < 0.7f) return TrucoResponse::Raise;
    if (e >= odds + style.acceptMargin) return TrucoResponse::Accept;
    return rng.Unit() < 0.05f ? TrucoResponse::Accept : TrucoResponse::Decline;
}

HandOfElevenResponse PlayoutPolicy::ChooseHandOf11(const TurnState& s, int seat, const PlayStyle& style, FastRandom& rng) {
    // The team sees all its cards in a hand of eleven: the best hand among them speaks for it.
    float e = 0.0f;
    for (int p = TurnState::TeamOf(seat); p < s.seats; p += 2) e = std::max(e, SeatTurnChance(s, p));
    if (s.TeamSize() > 1) e = std::min(1.0f, e + 0.08f);
    if (e >= style.handOf11At) return HandOfElevenResponse::Accept;
    return rng.Unit() < 0.05f ? HandOfElevenResponse::Accept : HandOfElevenResponse::Decline;
}

void PlayoutPolicy::Step(TurnState& s, const PolicyModel& model, FastRandom& rng) {
    switch (s.phase) {
        case TurnPhase::Play: {
            const PolicyMove m = ChooseMove(s, model.team[TurnState::TeamOf(s.current)], rng);
            const int seat = s.current;
            if (m.askTruco && s.Apply(Action::AskTruco(seat))) return;
            if (!s.Apply(Action::Play(seat, s.hand[seat][m.slot], m.hidden))) (void)s.Apply(Action::Play(seat, s.hand[seat][0]));
            return;
        }
        case TurnPhase::TrucoAnswer:
            for (int seat = s.answeringTeam; seat < s.seats && s.phase == TurnPhase::TrucoAnswer; seat += 2) {
                if (s.Answered(seat)) continue;
                const TrucoResponse answer = ChooseAnswer(s, seat, model.team[s.answeringTeam], rng);
                if (!s.Apply(Action::Answer(seat, answer))) (void)s.Apply(Action::Answer(seat, TrucoResponse::Accept));
                if (s.phase == TurnPhase::TrucoAnswer && !s.Answered(seat) && s.answered == 0) return;  // raised
            }
            return;
        case TurnPhase::HandOf11:
            for (int seat = s.answeringTeam; seat < s.seats && s.phase == TurnPhase::HandOf11; seat += 2) {
                if (!s.Answered(seat)) (void)s.Apply(Action::HandOf11(seat, ChooseHandOf11(s, seat, model.team[s.answeringTeam], rng)));
            }
            return;
        case TurnPhase::TurnOver: return;
    }
}

void PlayoutPolicy::PlayOut(TurnState& s, const PolicyModel& model, FastRandom& rng) {
    for (int guard = 0; guard < 200 && s.phase != TurnPhase::TurnOver; ++guard) Step(s, model, rng);
}

}  // namespace ZQ::Expert
