/*
 * Plays one turn of the match forward by changing a plain value in place, so a copy can be played
 * on without touching the original. Setup has to come first, because everything after it reads the
 * rules pointer. StartTurn then opens either the hand-of-eleven question or play, and each action
 * checks the phase before it changes anything. Finished rounds, refused questions and folds all
 * end in Award, which books the stake and leaves the phase at TurnOver until another turn is
 * started.
 */
#include "ai/expert/compact_state.h"

namespace ZQ::Expert {

// Resets scores, sets won and vote weights too, so custom weights must be set after this call.
// Only a pointer to the rules is kept: they must outlive this state and its copies.
void CompactState::Setup(const CompactRules& r, int seatCount, int sets) {
    *this = CompactState{};
    rules = &r;
    seats = static_cast<std::uint8_t>(seatCount);
    totalSets = static_cast<std::uint8_t>(sets);
    SetVira(NO_CARD);
}

// The rank and beat rows belong to one vira, so all three change together; setting the vira field
// alone would leave cards ranked under the old one.
void CompactState::SetVira(CardId turnVira) {
    vira = turnVira;
    rank = rules->RankRow(turnVira);
    beat = rules->BeatRow(turnVira);
}

// Two seats need 7 cards and six need 19. The size is checked before any hand is written, so a
// refused deal leaves the state as it was.
bool CompactState::DealFromStack(const std::vector<CardId>& stack, int turnStarter) {
    if (static_cast<int>(stack.size()) < seats * HAND_SIZE + 1) return false;
    std::size_t top = stack.size();
    for (int s = 0; s < seats; ++s) {
        for (int i = 0; i < HAND_SIZE; ++i) hand[s][i] = stack[--top];
        handSize[s] = HAND_SIZE;
    }
    // With 40 cards and four seats, the hands take entries 39 down to 28 and the vira is entry 27.
    StartTurn(turnStarter, stack[--top]);
    return true;
}

// Old table entries are left in place, since only the first `played` of the current round count.
// Hands and scores are not touched either.
void CompactState::StartTurn(int turnStarter, CardId turnVira) {
    SetVira(turnVira);
    starter = static_cast<std::uint8_t>(turnStarter);
    current = starter;
    round = 0;
    played = 0;
    result = {};
    trucoIndex = 0;
    trucoState = TrucoState::None;
    winner = 0;
    points = 0;
    ClearQuestion();
    const int v = rules->HandOf11Value();
    const bool a = score[0] == v;
    const bool b = score[1] == v;
    // When both teams are on the score nobody is asked and play starts at once, though CanAskTruco
    // still refuses every challenge.
    if (a != b) {
        phase = Phase::HandOf11;
        answeringTeam = a ? 0 : 1;
        askingTeam = a ? 1 : 0;
    } else {
        phase = Phase::Play;
    }
}

// The phase stays TurnOver and no cards are dealt: the caller passes the new starter on to the
// next deal.
void CompactState::NextTurn() {
    if (setOver) {
        score = {};
        setOver = false;
    }
    starter = static_cast<std::uint8_t>((starter + 1) % seats);
}

void CompactState::ClearQuestion() {
    answered = 0;
    answers = 0;
    yesWeight = 0;
    allWeight = 0;
    canRaise = false;
}

// The asking team stays recorded after its challenge is accepted, so the next step up belongs to
// the other side. On a ladder of four stakes, indexes 0 to 2 can still be raised and 3 cannot.
bool CompactState::CanAskTruco(int seat) const {
    const int v = rules->HandOf11Value();
    if (score[0] == v || score[1] == v) return false;
    const TrucoState own = TeamOf(seat) == 1 ? TrucoState::TeamB_Asked : TrucoState::TeamA_Asked;
    if (trucoState == own) return false;
    return trucoIndex < rules->LadderSize() - 1;
}

int CompactState::HandSlotOf(int seat, CardId card) const {
    for (int i = 0; i < handSize[seat]; ++i) {
        if (hand[seat][i] == card) return i;
    }
    return -1;
}

bool CompactState::PlayCard(int slot, bool hidden) {
    if (phase != Phase::Play || slot < 0 || slot >= handSize[current] || (hidden && !CanHideCard())) return false;
    const int seat = current;
    auto& h = hand[seat];
    const CardId card = h[slot];
    // Closing the gap keeps the dealt order, but slots behind the played card move down by one, so
    // a slot number is good for one play only.
    for (int i = slot; i + 1 < handSize[seat]; ++i) h[i] = h[i + 1];
    --handSize[seat];
    const CardId recorded = hidden ? HIDDEN_CARD : card;
    const int r = rank[recorded];
    const std::uint8_t teamBit = static_cast<std::uint8_t>(1 << TeamOf(seat));
    tableCard[round][played] = recorded;
    tableSeat[round][played] = static_cast<std::uint8_t>(seat);
    // The first card always takes the lead, which discards any best left from an earlier turn. On
    // a tie the team bits are merged: partners tying leave one bit set, while opponents tying give
    // 3, a draw.
    if (played == 0 || r > best[round]) {
        best[round] = static_cast<std::int8_t>(r);
        bestTeams[round] = teamBit;
        bestSeat[round] = static_cast<std::uint8_t>(seat);
    } else if (r == best[round]) {
        bestTeams[round] |= teamBit;
        bestSeat[round] = static_cast<std::uint8_t>(seat);
    }
    ++played;
    if (played == seats) EndRound();
    else current = static_cast<std::uint8_t>((seat + 1) % seats);
    return true;
}

void CompactState::EndRound() {
    const std::uint8_t teams = bestTeams[round];
    result[round] = teams == 3 ? RoundResult::Draw : (teams == 1 ? RoundResult::TeamA : RoundResult::TeamB);
    current = bestSeat[round];
    // This must run before the round number advances, because both checks use it as the index of
    // the round just finished.
    if (TurnDecided()) {
        Award(TurnWinner());
        return;
    }
    ++round;
    played = 0;
    ClearQuestion();
}

// After two rounds, A then a draw or a draw then A settles it, while A then B or two draws need
// the third.
bool CompactState::TurnDecided() const {
    if (round == 0) return false;
    if (round >= 2) return true;
    const RoundResult r1 = result[0];
    const RoundResult r2 = result[1];
    if (r1 == RoundResult::Draw) return r2 != RoundResult::Draw;
    return r2 == RoundResult::Draw || r2 == r1;
}

int CompactState::TurnWinner() const {
    int a = 0;
    int b = 0;
    for (int i = 0; i <= round && i < ROUNDS; ++i) {
        a += result[i] == RoundResult::TeamA;
        b += result[i] == RoundResult::TeamB;
    }
    // Three draws go to the starter's team. One win each, as in A, B, draw, goes to whoever won
    // first.
    if (a == 0 && b == 0) return TeamOf(starter);
    if (a == 1 && b == 1) return result[0] == RoundResult::TeamA ? 0 : 1;
    return b >= a ? 1 : 0;
}

void CompactState::Award(int team) {
    winner = static_cast<std::uint8_t>(team);
    points = static_cast<std::uint8_t>(Stake());
    score[team] = static_cast<std::int16_t>(score[team] + points);
    phase = Phase::TurnOver;
    if (score[team] >= rules->MaxSetPoints()) {
        setOver = true;
        ++setsWon[team];
        // A strict majority: of three sets, one win gives 2 > 3, false, and two give 4 > 3, true.
        matchOver = setsWon[team] * 2 > totalSets;
    }
}

// Callers check Answered first, as a second vote from one seat would be counted twice.
bool CompactState::Vote(int seat, bool yes) {
    answered |= static_cast<std::uint8_t>(1 << seat);
    ++answers;
    allWeight = static_cast<std::uint8_t>(allWeight + weight[seat]);
    if (yes) yesWeight = static_cast<std::uint8_t>(yesWeight + weight[seat]);
    return answers >= TeamSize();
}

bool CompactState::AskTruco() {
    if (phase != Phase::Play || !CanAskTruco(current)) return false;
    Challenge(current);
    return true;
}

void CompactState::Challenge(int seat) {
    const int team = TeamOf(seat);
    trucoState = team == 1 ? TrucoState::TeamB_Asked : TrucoState::TeamA_Asked;
    askingTeam = static_cast<std::uint8_t>(team);
    answeringTeam = static_cast<std::uint8_t>(1 - team);
    ClearQuestion();
    // Set after ClearQuestion, which resets it. A raise also takes up the open step, so two steps
    // must remain: with four stakes, index 1 allows it and index 2 does not.
    canRaise = trucoIndex + 1 < rules->LadderSize() - 1;
    phase = Phase::TrucoAnswer;
}

bool CompactState::Fold() {
    if (phase != Phase::Play) return false;
    Award(1 - TeamOf(current));
    return true;
}

bool CompactState::AnswerTruco(int seat, TrucoResponse response) {
    if (phase != Phase::TrucoAnswer || seat < 0 || seat >= seats || TeamOf(seat) != answeringTeam || Answered(seat)) return false;
    if (response == TrucoResponse::Raise) {
        if (!canRaise) return false;
        // One seat's raise needs no vote and drops those already cast. Moving the index first
        // means that declining the new challenge costs the stake just taken up.
        ++trucoIndex;
        Challenge(seat);
        return true;
    }
    if (!Vote(seat, response == TrucoResponse::Accept)) return true;
    if (VoteAccepted()) {
        ++trucoIndex;
        phase = Phase::Play;
        ClearQuestion();
    } else {
        // The index has not moved, so the askers win the stake from before their challenge.
        Award(askingTeam);
    }
    return true;
}

bool CompactState::AnswerHandOf11(int seat, HandOfElevenResponse response) {
    if (phase != Phase::HandOf11 || seat < 0 || seat >= seats || TeamOf(seat) != answeringTeam || Answered(seat)) return false;
    if (!Vote(seat, response == HandOfElevenResponse::Accept)) return true;
    if (VoteAccepted()) {
        // Playing on is worth the ladder's second stake; declining below pays the first.
        trucoIndex = 1;
        phase = Phase::Play;
        current = starter;
        ClearQuestion();
    } else {
        Award(askingTeam);
    }
    return true;
}

}  // namespace ZQ::Expert
