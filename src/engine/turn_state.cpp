#include "engine/turn_state.h"

#include <bit>

namespace ZQ {

std::optional<TurnState> TurnState::Deal(const TurnRules& rules, const TurnSetup& setup, const std::vector<CardId>& stack) {
    if (setup.seats < 2 || setup.seats > MAX_SEATS || static_cast<int>(stack.size()) < setup.seats * HAND_SIZE + 1) return std::nullopt;
    SeatCards hands = NO_HANDS;
    std::size_t top = stack.size();
    for (int s = 0; s < setup.seats; ++s) {
        for (int i = 0; i < HAND_SIZE; ++i) hands[s][i] = stack[--top];
    }
    return Start(rules, setup, hands, stack[--top]);
}

TurnState TurnState::Start(const TurnRules& rules, const TurnSetup& setup, const SeatCards& hands, CardId vira) {
    TurnState s;
    s.rules = &rules;
    s.vira = vira;
    s.rank = rules.RankRow(vira);
    s.seats = static_cast<std::uint8_t>(setup.seats);
    s.starter = static_cast<std::uint8_t>(setup.starter);
    s.current = s.starter;
    s.weight = setup.weight;
    s.score = {static_cast<std::int16_t>(setup.score[0]), static_cast<std::int16_t>(setup.score[1])};
    for (int seat = 0; seat < s.seats; ++seat) {
        s.hand[seat] = hands[seat];
        s.handSize[seat] = HAND_SIZE;
    }
    const int v = rules.HandOf11Value();
    const bool a = s.score[0] == v;
    const bool b = s.score[1] == v;
    s.blind = a && b && setup.blindIronHand;
    if (a != b) {
        s.phase = TurnPhase::HandOf11;
        s.answeringTeam = a ? 0 : 1;
        s.askingTeam = a ? 1 : 0;
    } else {
        s.phase = TurnPhase::Play;
    }
    return s;
}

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

int TurnState::Answers() const { return std::popcount(answered); }

bool TurnState::CanAskTruco(int seat) const {
    // No truco in a hand of eleven nor in an iron hand; a team never challenges twice in a row; and
    // a step above the stake must exist.
    const int v = rules->HandOf11Value();
    if (score[0] == v || score[1] == v) return false;
    const TrucoState own = TeamOf(seat) == 1 ? TrucoState::TeamB_Asked : TrucoState::TeamA_Asked;
    if (trucoState == own) return false;
    return trucoIndex < rules->LadderSize() - 1;
}

ActionList TurnState::Legal(int seat) const {
    ActionList list;
    if (seat < 0 || seat >= seats || !((Deciding() >> seat) & 1)) return list;
    switch (phase) {
        case TurnPhase::Play:
            for (int i = 0; i < handSize[seat]; ++i) list.Add(Action::Play(seat, hand[seat][i], false));
            if (CanHideCard()) {
                for (int i = 0; i < handSize[seat]; ++i) list.Add(Action::Play(seat, hand[seat][i], true));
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

bool TurnState::Apply(const Action& a) {
    const int seat = a.seat;
    if (seat >= seats) return false;
    switch (a.kind) {
        case ActionKind::Card: return PlayCard(a);
        case ActionKind::Truco:
            if (phase != TurnPhase::Play || seat != current || !CanAskTruco(seat)) return false;
            Challenge(seat);
            return true;
        case ActionKind::Fold:
            if (phase != TurnPhase::Play || seat != current) return false;
            Award(1 - TeamOf(seat));
            return true;
        case ActionKind::Answer: return AnswerTruco(seat, a.answer);
        case ActionKind::HandOf11:
            if (a.answer != TrucoResponse::Accept && a.answer != TrucoResponse::Decline) return false;
            return AnswerHandOf11(seat, a.HandOf11Answer());
    }
    return false;
}

int TurnState::HandSlotOf(int seat, CardId card) const {
    for (int i = 0; i < handSize[seat]; ++i) {
        if (hand[seat][i] == card) return i;
    }
    return -1;
}

bool TurnState::PlayCard(const Action& a) {
    const int seat = a.seat;
    if (phase != TurnPhase::Play || seat != current || (a.faceDown && !CanHideCard()) || a.card == NO_CARD) return false;
    const int slot = HandSlotOf(seat, a.card);
    if (slot < 0) return false;
    auto& h = hand[seat];
    for (int i = slot; i + 1 < handSize[seat]; ++i) h[i] = h[i + 1];
    --handSize[seat];
    h[handSize[seat]] = NO_CARD;
    Lay(seat, a.card, a.faceDown);
    if (played == seats) EndRound();
    else current = static_cast<std::uint8_t>((seat + 1) % seats);
    return true;
}

void TurnState::Lay(int seat, CardId card, bool faceDown) {
    const CardId lying = faceDown ? HIDDEN_CARD : card;
    const int r = rank[lying];
    const std::uint8_t teamBit = static_cast<std::uint8_t>(1 << TeamOf(seat));
    tableCard[round][played] = lying;
    tableSeat[round][played] = static_cast<std::uint8_t>(seat);
    faceDownCard[round][played] = faceDown ? card : NO_CARD;
    // The dealer keeps a round strongest first, a later card before an earlier one of the same rank:
    // its winners are every seat of the top rank, the latest of them first.
    if (played == 0 || r > best[round]) {
        best[round] = static_cast<std::int8_t>(r);
        bestTeams[round] = teamBit;
        bestSeat[round] = static_cast<std::uint8_t>(seat);
    } else if (r == best[round]) {
        bestTeams[round] |= teamBit;
        bestSeat[round] = static_cast<std::uint8_t>(seat);
    }
    ++played;
}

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
    ClearQuestion();
}

bool TurnState::TurnDecided() const {
    if (round == 0) return false;
    if (round >= 2) return true;
    const RoundResult r1 = result[0];
    const RoundResult r2 = result[1];
    if (r1 == RoundResult::Draw) return r2 != RoundResult::Draw;
    return r2 == RoundResult::Draw || r2 == r1;
}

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
    ClearQuestion();
}

void TurnState::Challenge(int seat) {
    const int team = TeamOf(seat);
    ClearQuestion();
    trucoState = team == 1 ? TrucoState::TeamB_Asked : TrucoState::TeamA_Asked;
    askingTeam = static_cast<std::uint8_t>(team);
    answeringTeam = static_cast<std::uint8_t>(1 - team);
    challenger = static_cast<std::int8_t>(seat);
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

bool TurnState::Vote(int seat, bool yes) {
    answered |= static_cast<std::uint8_t>(1 << seat);
    if (yes) acceptedBy |= static_cast<std::uint8_t>(1 << seat);
    return Answers() >= TeamSize();
}

bool TurnState::VoteAccepted() const {
    int all = 0;
    int yes = 0;
    for (int seat = 0; seat < seats; ++seat) {
        if (!Answered(seat)) continue;
        all += weight[seat];
        if ((acceptedBy >> seat) & 1) yes += weight[seat];
    }
    return all > 0 && yes * 2 >= all;
}

bool TurnState::AnswerTruco(int seat, TrucoResponse response) {
    if (phase != TurnPhase::TrucoAnswer || TeamOf(seat) != answeringTeam || Answered(seat)) return false;
    if (response == TrucoResponse::Raise) {
        if (!canRaise) return false;
        // The open challenge counts as taken up, and the raiser's team challenges for the next step.
        ++trucoIndex;
        Challenge(seat);
        return true;
    }
    if (response != TrucoResponse::Accept && response != TrucoResponse::Decline) return false;
    if (!Vote(seat, response == TrucoResponse::Accept)) return true;
    if (VoteAccepted()) {
        ++trucoIndex;
        phase = TurnPhase::Play;
        ClearQuestion();
    } else {
        Award(askingTeam);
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
        Award(askingTeam);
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
        if (shown && HandSeen(p)) {
            v.handsSeen |= static_cast<std::uint8_t>(1 << p);
            continue;
        }
        v.hand[p].fill(NO_CARD);
    }
    for (int r = 0; r < ROUNDS; ++r) {
        for (int i = 0; i < MAX_SEATS; ++i) {
            if (tableSeat[r][i] != seat || blind) v.faceDownCard[r][i] = NO_CARD;
        }
    }
    if (rules->FixedManilhas()) {
        // The fixed form turns the vira down; its ranks do not depend on it.
        v.vira = NO_CARD;
        v.rank = rules->RankRow(NO_CARD);
    }
    return v;
}

}  // namespace ZQ
