/*
 * Turns the dealer's live match into plain values. ReadTurn builds a fresh TurnState from the
 * seats, hands and vira, replays the started rounds into it in playing order, then adds the open
 * question and, last, the outcome of a completed turn. Each step reads fields that earlier ones
 * wrote, so their order matters. ReadScore works apart from it and counts the sets won from the
 * match's list of sets.
 */
#include "engine/dealer_values.h"

#include <algorithm>

#include "engine/dealer.h"
#include "engine/game_host.h"
#include "engine/game_settings.h"
#include "engine/player.h"

namespace ZQ {
namespace {

// The dealer keeps a round's cards strongest first; the order of play is the seat order from the
// round's leader.
void ReadRound(const Round& round, int lead, TurnState& s) {
    // Pointers are sorted instead of the cards, so the round keeps its own strongest-first order.
    std::array<const RoundCard*, MAX_SEATS> cards{};
    int n = 0;
    for (const RoundCard& rc : round.RoundCards()) {
        if (n < MAX_SEATS) cards[n++] = &rc;
    }
    // Counts seats from the leader; adding the seat count keeps the difference from going
    // negative. With 4 seats and lead 2, seat 2 gives 0 and seat 1 gives (1 - 2 + 4) % 4 = 3, so
    // it comes last.
    auto order = [&](const RoundCard* c) { return (c->PlayerSeatId() - lead + s.seats) % s.seats; };
    for (int i = 1; i < n; ++i) {
        for (int j = i; j > 0 && order(cards[j]) < order(cards[j - 1]); --j) std::swap(cards[j], cards[j - 1]);
    }
    for (int i = 0; i < n; ++i) {
        const Card& c = cards[i]->GetCard();
        s.Lay(cards[i]->PlayerSeatId() % s.seats, c.IsHidden() ? NO_CARD : IdOf(c), c.IsHidden());
    }
    // Written after the cards are laid, so the dealer's own result is the one that stands.
    s.result[s.round] = round.Result();
}

// Expects phase, score and trucoState to be filled already: they decide which team asks and which
// answers.
void ReadQuestion(const Dealer& d, TurnState& s) {
    s.askingTeam = s.answeringTeam = 0;
    s.challenger = -1;
    s.canRaise = false;
    s.answered = s.acceptedBy = 0;
    // One bit per seat: an acceptance from seat 2 sets 4 in both masks, a refusal sets it in
    // answered alone.
    auto answer = [&s](int seat, bool yes) {
        if (seat < 0 || seat >= s.seats) return;
        s.answered |= static_cast<std::uint8_t>(1 << seat);
        if (yes) s.acceptedBy |= static_cast<std::uint8_t>(1 << seat);
    };
    if (d.GameState() == GameLogicState::WaitingTrucoAnswers) {
        s.phase = TurnPhase::TrucoAnswer;
        s.askingTeam = s.trucoState == TrucoState::TeamB_Asked ? 1 : 0;
        s.answeringTeam = static_cast<std::uint8_t>(1 - s.askingTeam);
        if (const Player* p = d.ChallengingPlayer()) s.challenger = static_cast<std::int8_t>(p->SeatId() % s.seats);
        s.canRaise = d.CanRaiseTrucoChallenge();
        for (const auto& r : d.TrucoResponses()) answer(r.playerSeatId, r.response == TrucoResponse::Accept);
    } else if (d.GameState() == GameLogicState::WaitingHandOf11Answers && s.phase == TurnPhase::HandOf11) {
        // With 12 set points and a first stake of 1 the value is 11, so a score of 11 to 8 makes
        // team 0 answer and team 1 ask.
        s.answeringTeam = s.score[0] == s.rules->HandOf11Value() ? 0 : 1;
        s.askingTeam = static_cast<std::uint8_t>(1 - s.answeringTeam);
        for (const auto& r : d.HandOfElevenResponses()) answer(r.playerSeatId, r.response == HandOfElevenResponse::Accept);
    } else {
        s.phase = TurnPhase::Play;
    }
}

}  // namespace

TurnState ReadTurn(IGameHost& host, const TurnRules& rules) {
    TurnState s;
    s.rules = &rules;
    // The NO_CARD rows are set before the early return, so a state read without a dealer, set or
    // turn still has them.
    s.rank = rules.RankRow(NO_CARD);
    s.beat = rules.BeatRow(NO_CARD);
    Dealer* dealer = host.GetDealer();
    if (!dealer || !dealer->CurrentSet() || !dealer->CurrentTurn()) return s;
    const Dealer& d = *dealer;
    TurnSetup setup;
    setup.seats = std::clamp(static_cast<int>(host.Players().size()), 2, MAX_SEATS);
    setup.starter = d.PlayerToStart() % setup.seats;
    setup.score = {d.CurrentSet()->Team_A_Score(), d.CurrentSet()->Team_B_Score()};
    setup.blindIronHand = host.IronHandMode() == IronHandType::NotVisible;
    SeatCards hands = NO_HANDS;
    std::array<int, MAX_SEATS> sizes{};
    for (const Player* p : host.Players()) {
        const int seat = p->SeatId();
        if (seat < 0 || seat >= setup.seats) continue;
        setup.weight[seat] = static_cast<std::uint8_t>(std::clamp(p->VoteWeight(), 0, 40));
        sizes[seat] = std::min(p->Hand().Size(), HAND_SIZE);
        for (int i = 0; i < sizes[seat]; ++i) hands[seat][i] = IdOf(p->Hand().GetCard(i));
    }
    s = TurnState::Start(rules, setup, hands, IdOf(d.Vira()));
    // Start's result replaces the whole state, so the sizes counted above can only be stored now.
    for (int seat = 0; seat < s.seats; ++seat) s.handSize[seat] = static_cast<std::uint8_t>(sizes[seat]);

    const Turn& turn = *d.CurrentTurn();
    s.trucoIndex = static_cast<std::uint8_t>(turn.TrucoPointIndex());
    s.trucoState = turn.GetTrucoState();
    // The round index serves here as a count of started rounds, bounded by both the state's
    // capacity and the rounds that exist.
    const int started = std::min<int>(d.CurrentRoundIndex(), std::min<int>(ROUNDS, static_cast<int>(turn.Rounds().size())));
    int lead = s.starter;
    for (int r = 0; r < started; ++r) {
        s.round = static_cast<std::uint8_t>(r);
        s.played = 0;
        ReadRound(*turn.Rounds()[r], lead, s);
        // The best seat of one round leads the next, which is why the rounds must be replayed in
        // order.
        lead = s.bestSeat[r];
    }
    // Two started rounds leave round at 1; none leaves it at 0 with nothing played.
    s.round = static_cast<std::uint8_t>(std::max(0, started - 1));
    s.played = static_cast<std::uint8_t>(started > 0 ? turn.Rounds()[started - 1]->RoundCards().size() : 0);
    s.current = static_cast<std::uint8_t>(d.GameState() == GameLogicState::WaitingHandOf11Answers ? s.starter : d.CurrentPlayerTurn() % s.seats);
    ReadQuestion(d, s);
    // Comes after ReadQuestion, which would otherwise put the phase back to Play.
    if (turn.TurnIsCompleted()) {
        s.phase = TurnPhase::TurnOver;
        s.winner = turn.TeamBScore() > 0 ? 1 : 0;
        s.points = static_cast<std::int16_t>(turn.TurnPoints());
        s.askingTeam = s.answeringTeam = 0;
        s.challenger = -1;
        s.canRaise = false;
        s.answered = s.acceptedBy = 0;
    }
    return s;
}

MatchScore ReadScore(IGameHost& host) {
    MatchScore m;
    m.maxSetPoints = host.Settings().MaxSetPoints();
    Dealer* d = host.GetDealer();
    if (!d) return m;
    const Match& match = d->GameMatch();
    m.totalSets = std::max(1, static_cast<int>(match.Sets().size()));
    m.setIndex = match.CurrentSetIndex();
    for (int i = 0; i <= m.setIndex && i < static_cast<int>(match.Sets().size()); ++i) {
        const GameSet& set = *match.Sets()[i];
        // Earlier sets count as won, the current one only once completed. With 12 to 8 and then an
        // unfinished 5 to 3, setsWon is 1 and 0.
        if (i < m.setIndex || set.IsSetCompleted()) ++m.setsWon[set.Team_A_Score() > set.Team_B_Score() ? 0 : 1];
    }
    if (const GameSet* set = d->CurrentSet()) {
        m.score = {set->Team_A_Score(), set->Team_B_Score()};
        m.setOver = set->IsSetCompleted();
    }
    m.matchOver = match.MatchIsCompleted();
    return m;
}

}  // namespace ZQ
