/*
 * Plays one deal as a state machine: a turn opens on the hand of eleven or on the starter's move,
 * passes between play and open challenges, and ends when Award writes the winner and the points.
 * Deal and Start lay the hands first and then call Begin, which picks the rank rows later plays
 * are compared by. Answers gather as bits until the team is complete, and settling a question
 * clears them, so the next one starts without votes. The state points at its TurnRules, which must
 * outlive it and its copies.
 */
#include "engine/turn_state.h"

namespace ZQ {
namespace {

// Every turn starts as a copy of this one. A state built in place is zero-filled by a slow string
// store first; copying one is a few moves, and the simulator and the benchmarks deal millions. It
// is never changed, but not const, so that the copy stays a copy.
TurnState freshTurn;

// Teams alternate by seat parity, so an odd table would leave them unequal; MAX_SEATS bounds the
// per-seat arrays.
bool Seatable(const TurnSetup& setup) { return setup.seats >= 2 && setup.seats <= MAX_SEATS && setup.seats % 2 == 0; }

}  // namespace

TurnState TurnState::Deal(const TurnRules& rules, const TurnSetup& setup, const std::vector<CardId>& stack) {
    // One state returned from every path, so it is built where the caller keeps it.
    TurnState s = freshTurn;
    // Four seats need 4 * 3 + 1 = 13 cards. The state returned here has null rules, so Stake and
    // ViewOf must not be called on it.
    if (!Seatable(setup) || static_cast<int>(stack.size()) < setup.seats * HAND_SIZE + 1) return s;
    std::size_t top = stack.size();
    for (int seat = 0; seat < setup.seats; ++seat) {
        for (int i = 0; i < HAND_SIZE; ++i) s.hand[seat][i] = stack[--top];
    }
    s.Begin(rules, setup, stack[--top]);
    return s;
}

TurnState TurnState::Start(const TurnRules& rules, const TurnSetup& setup, const SeatCards& hands, CardId vira) {
    TurnState s = freshTurn;
    if (!Seatable(setup)) return s;
    for (int seat = 0; seat < setup.seats; ++seat) s.hand[seat] = hands[seat];
    s.Begin(rules, setup, vira);
    return s;
}

// Expects a fresh state: round, stake step and votes are left at their initial values, not reset
// here.
void TurnState::Begin(const TurnRules& turnRules, const TurnSetup& setup, CardId turnVira) {
    rules = &turnRules;
    vira = turnVira;
    rank = turnRules.RankRow(turnVira);
    beat = turnRules.BeatRow(turnVira);
    seats = static_cast<std::uint8_t>(setup.seats);
    starter = static_cast<std::uint8_t>(setup.starter);
    current = starter;
    weight = setup.weight;
    score = {static_cast<std::int16_t>(setup.score[0]), static_cast<std::int16_t>(setup.score[1])};
    for (int seat = 0; seat < seats; ++seat) handSize[seat] = HAND_SIZE;
    const int v = turnRules.HandOf11Value();
    const bool a = score[0] == v;
    const bool b = score[1] == v;
    blind = a && b && setup.blindIronHand;
    // With the value at 11, a score of 11 to 7 makes team 0 answer first, while 11 to 11 goes
    // straight to play. The other team is set as asking, although it challenged nothing, because
    // Refused pays the asking team.
    if (a != b) {
        phase = TurnPhase::HandOf11;
        answeringTeam = a ? 0 : 1;
        askingTeam = a ? 1 : 0;
    } else {
        phase = TurnPhase::Play;
    }
}

// With four seats and team 1 answering, the mask is 1010 in binary; once seat 1 has answered, 1000
// is left.
std::uint8_t TurnState::Deciding() const {
    switch (phase) {
        case TurnPhase::Play: return static_cast<std::uint8_t>(1 << current);
        case TurnPhase::TrucoAnswer:
        case TurnPhase::HandOf11: {
            std::uint8_t seatsToAnswer = 0;
            for (int seat = answeringTeam; seat < seats; seat += 2) {
                if (!Answered(seat)) seatsToAnswer |= static_cast<std::uint8_t>(1 << seat);
            }
            return seatsToAnswer;
        }
        case TurnPhase::TurnOver: break;
    }
    return 0;
}

int TurnState::Answers() const {
    // At most six seats: a table of bit counts, free of any library call.
    static constexpr std::uint8_t BITS[64] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4, 3, 4, 4, 5,
                                              1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4, 3, 4, 4, 5, 2, 3, 3, 4, 3, 4, 4, 5, 3, 4, 4, 5, 4, 5, 5, 6};
    return BITS[answered & 63];
}

ActionList TurnState::Legal(int seat) const {
    ActionList list;
    if (seat < 0 || seat >= seats || !((Deciding() >> seat) & 1)) return list;
    switch (phase) {
        case TurnPhase::Play:
            // A card this state does not show (a view of a hand dealt face down) cannot be named.
            for (bool down : {false, true}) {
                // Round 0 allows no face-down card, so the second pass ends at once; later, a hand
                // of two cards gives four plays.
                if (down && !CanHideCard()) break;
                for (int i = 0; i < handSize[seat]; ++i) {
                    if (hand[seat][i] != NO_CARD) list.Add(Action::Play(seat, hand[seat][i], down));
                }
            }
            if (CanAskTruco(seat)) list.Add(Action::AskTruco(seat));
            list.Add(Action::Fold(seat));
            break;
        case TurnPhase::TrucoAnswer:
            list.Add(Action::Answer(seat, TrucoResponse::Accept));
            list.Add(Action::Answer(seat, TrucoResponse::Decline));
            if (canRaise) list.Add(Action::Answer(seat, TrucoResponse::Raise));
            break;
        case TurnPhase::HandOf11:
            list.Add(Action::HandOf11(seat, HandOfElevenResponse::Accept));
            list.Add(Action::HandOf11(seat, HandOfElevenResponse::Decline));
            break;
        case TurnPhase::TurnOver: break;
    }
    return list;
}

// A value of 3 means both team bits are set, a draw; the latest seat of the top rank leads next.
// The round number advances only if the turn goes on, because TurnDecided and TurnWinner read it
// as the index of the round just finished.
void TurnState::EndRound() {
    const std::uint8_t teams = bestTeams[round];
    result[round] = teams == 3 ? RoundResult::Draw : (teams == 1 ? RoundResult::TeamA : RoundResult::TeamB);
    current = bestSeat[round];
    if (TurnDecided()) {
        Award(TurnWinner());
        return;
    }
    ++round;
    played = 0;
}

// One result is not enough and the third round settles everything. After two rounds, A then draw
// or draw then A ends the turn; A then B, or two draws, plays on.
bool TurnState::TurnDecided() const {
    if (round == 0) return false;
    if (round >= 2) return true;
    const RoundResult r1 = result[0];
    const RoundResult r2 = result[1];
    if (r1 == RoundResult::Draw) return r2 != RoundResult::Draw;
    return r2 == RoundResult::Draw || r2 == r1;
}

// Three draws go to the starter's team, and A, B, draw goes to the winner of the first round.
// Otherwise the team with more rounds wins.
int TurnState::TurnWinner() const {
    int a = 0;
    int b = 0;
    for (int i = 0; i <= round && i < ROUNDS; ++i) {
        a += result[i] == RoundResult::TeamA;
        b += result[i] == RoundResult::TeamB;
    }
    if (a == 0 && b == 0) return TeamOf(starter);
    if (a == 1 && b == 1) return result[0] == RoundResult::TeamA ? 0 : 1;
    return b >= a ? 1 : 0;
}

void TurnState::Award(int team) {
    winner = static_cast<std::uint8_t>(team);
    points = static_cast<std::int16_t>(Stake());
    phase = TurnPhase::TurnOver;
}

void TurnState::Refused() {
    // Copied first, because ClearQuestion resets askingTeam. The step asked for is not added: on a
    // ladder of 1, 3, 6, refusing the first challenge costs 1, and refusing a raise of it costs 3.
    const int team = askingTeam;
    ClearQuestion();
    Award(team);
}

void TurnState::Challenge(int seat) {
    const int team = TeamOf(seat);
    // Must come before the fields below, which it would wipe. It leaves trucoState alone, since
    // that is what stops a team from challenging twice in a row.
    ClearQuestion();
    trucoState = team == 1 ? TrucoState::TeamB_Asked : TrucoState::TeamA_Asked;
    askingTeam = static_cast<std::uint8_t>(team);
    answeringTeam = static_cast<std::uint8_t>(1 - team);
    challenger = static_cast<std::int8_t>(seat);
    // Accepting would move the stake to trucoIndex + 1, so a raise needs one more step beyond
    // that. On a ladder of four steps a raise is open from index 0 or 1, but not from 2.
    canRaise = trucoIndex + 1 < rules->LadderSize() - 1;
    phase = TurnPhase::TrucoAnswer;
}

void TurnState::ClearQuestion() {
    answered = 0;
    acceptedBy = 0;
    askingTeam = 0;
    answeringTeam = 0;
    challenger = -1;
    canRaise = false;
}

// The caller must have checked that the seat belongs to the answering team, since the count of
// bits alone decides when the team is complete.
bool TurnState::Vote(int seat, bool yes) {
    answered |= static_cast<std::uint8_t>(1 << seat);
    if (yes) acceptedBy |= static_cast<std::uint8_t>(1 << seat);
    return Answers() >= TeamSize();
}

bool TurnState::VoteAccepted() const {
    int all = 0;
    int yes = 0;
    for (int seat = answeringTeam; seat < seats; seat += 2) {
        if (!Answered(seat)) continue;
        all += weight[seat];
        if ((acceptedBy >> seat) & 1) yes += weight[seat];
    }
    // A tie accepts: weights 1 and 1 with one yes give 2 >= 2. Without the first test, votes
    // weighing nothing would accept as 0 >= 0.
    return all > 0 && yes * 2 >= all;
}

bool TurnState::AnswerTruco(int seat, TrucoResponse response) {
    if (phase != TurnPhase::TrucoAnswer || TeamOf(seat) != answeringTeam || Answered(seat)) return false;
    if (response == TrucoResponse::Raise) {
        if (!canRaise) return false;
        // The open challenge counts as taken up, and the raiser's team challenges for the next step.
        ++trucoIndex;
        // Opening the new challenge drops the votes already cast on the old one.
        Challenge(seat);
        return true;
    }
    if (response != TrucoResponse::Accept && response != TrucoResponse::Decline) return false;
    // True here means the vote was counted while the challenge stays open for the partners.
    if (!Vote(seat, response == TrucoResponse::Accept)) return true;
    if (VoteAccepted()) {
        ++trucoIndex;
        phase = TurnPhase::Play;
        ClearQuestion();
    } else {
        Refused();
    }
    return true;
}

bool TurnState::AnswerHandOf11(int seat, HandOfElevenResponse response) {
    if (phase != TurnPhase::HandOf11 || TeamOf(seat) != answeringTeam || Answered(seat)) return false;
    if (!Vote(seat, response == HandOfElevenResponse::Accept)) return true;
    if (VoteAccepted()) {
        // Played for the next step of the ladder, from the starter's first move.
        trucoIndex = 1;
        phase = TurnPhase::Play;
        current = starter;
        ClearQuestion();
    } else {
        Refused();
    }
    return true;
}

TurnState TurnState::ViewOf(int seat) const {
    TurnState v = *this;
    const int team = TeamOf(seat);
    const int eleven = rules->HandOf11Value();
    // The rules show a team its cards when it alone is on the hand-of-eleven score.
    const bool teamShown = score[team] == eleven && score[1 - team] != eleven;
    v.handsSeen = 0;
    for (int p = 0; p < seats; ++p) {
        const bool own = p == seat;
        const bool shown = (own && !blind) || (!own && TeamOf(p) == team && teamShown);
        // HandSeen asks this state, not the copy, so a view taken from a view cannot bring back a
        // hidden hand. Hand sizes stay readable for every seat.
        if (shown && HandSeen(p)) {
            v.handsSeen |= static_cast<std::uint8_t>(1 << p);
            continue;
        }
        v.hand[p].fill(NO_CARD);
    }
    for (int r = 0; r < ROUNDS; ++r) {
        for (int i = 0; i < MAX_SEATS; ++i) {
            // Places not yet played carry seat 0, but they already read NO_CARD, so keeping them
            // shows nothing.
            if (tableSeat[r][i] != seat || blind) v.faceDownCard[r][i] = NO_CARD;
        }
    }
    if (rules->FixedManilhas()) {
        // The fixed form turns the vira down; its ranks do not depend on it.
        v.vira = NO_CARD;
        // The row pointers change as well, since they would otherwise tell which vira was turned.
        v.rank = rules->RankRow(NO_CARD);
        v.beat = rules->BeatRow(NO_CARD);
    }
    return v;
}

}  // namespace ZQ
