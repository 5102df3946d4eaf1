#include "ai/expert/observation.h"

#include <algorithm>

#include "ai/character.h"
#include "engine/dealer.h"
#include "engine/game_host.h"
#include "engine/game_settings.h"
#include "engine/player.h"
#include "engine/rules.h"

namespace ZQ::Expert {
namespace {

Phase PhaseOf(GameLogicState state) {
    switch (state) {
        case GameLogicState::WaitingHandOf11Answers: return Phase::HandOf11;
        case GameLogicState::WaitingTrucoAnswers: return Phase::TrucoAnswer;
        default: return Phase::Play;
    }
}

int ShownAnswer(PlayerAction action, Phase phase) {
    if (phase == Phase::TrucoAnswer) {
        if (action == PlayerAction::Answer_TrucoChallenge_Accepted) return static_cast<int>(TrucoResponse::Accept);
        if (action == PlayerAction::Answer_TrucoChallenge_Declined) return static_cast<int>(TrucoResponse::Decline);
    }
    if (phase == Phase::HandOf11) {
        if (action == PlayerAction::Answer_HandOf11_Accepted) return static_cast<int>(HandOfElevenResponse::Accept);
        if (action == PlayerAction::Answer_HandOf11_Declined) return static_cast<int>(HandOfElevenResponse::Decline);
    }
    return -1;
}

// The seat that leads the next round: the latest to play the top rank of this one.
int NextLead(const std::array<TablePlay, MAX_SEATS>& plays, int size, const std::int8_t* rank) {
    int best = -99;
    int seat = 0;
    for (int i = 0; i < size; ++i) {
        const int r = rank[plays[i].card];
        if (r >= best) {
            best = r;
            seat = plays[i].seat;
        }
    }
    return seat;
}

// The dealer keeps a round's cards strongest first; the seat order of play is fixed by who led.
void ReadRound(const Round& round, int lead, int seats, std::array<TablePlay, MAX_SEATS>& out, int& size) {
    size = 0;
    for (const RoundCard& rc : round.RoundCards()) {
        if (size == MAX_SEATS) break;
        const CardId id = rc.GetCard().IsHidden() ? HIDDEN_CARD : IdOf(rc.GetCard());
        out[size++] = TablePlay{static_cast<std::uint8_t>(rc.PlayerSeatId()), id};
    }
    auto order = [&](const TablePlay& p) { return (p.seat - lead + seats) % seats; };
    std::sort(out.begin(), out.begin() + size, [&](const TablePlay& a, const TablePlay& b) { return order(a) < order(b); });
}

// A character's partners know how truthfully it signals; anyone else's signals are not weighed.
float SignalTrust(const Player& p) {
    auto it = p.PlayerSavedData().find(Character::SEAT_KEY);
    const std::string* id = it == p.PlayerSavedData().end() ? nullptr : std::any_cast<std::string>(&it->second);
    const Character* c = id ? Character::Find(*id) : nullptr;
    return c ? c->Style()._signalHonesty : 0.0f;
}

void ReadHands(IGameHost& game, const SeatMemory& memory, Observation& o) {
    const int v = game.Settings().HandOf11Value();
    const bool teamOnEleven = o.score[o.Team()] == v && o.score[1 - o.Team()] != v;
    for (const Player* p : game.Players()) {
        const int s = p->SeatId();
        if (s < 0 || s >= MAX_SEATS) continue;
        o.handCount[s] = std::min(p->Hand().Size(), HAND_SIZE);
        o.weight[s] = static_cast<std::uint8_t>(std::clamp(p->VoteWeight(), 0, 40));
        const bool own = s == o.seat;
        const bool partnerShown = !own && (s & 1) == o.Team() && teamOnEleven;
        if ((own && !o.blind) || partnerShown) {
            o.handKnown[s] = true;
            for (int i = 0; i < o.handCount[s]; ++i) o.known[s][i] = IdOf(p->Hand().Cards()[i]);
        }
        if (!own && (s & 1) == o.Team()) {
            o.shownAnswer[s] = ShownAnswer(p->CurrentAction(), o.phase);
            o.signal[s] = p->ShownSignal();
            o.signalTrust[s] = SignalTrust(*p);
        }
    }
    if (!o.blind) o.ownHidden = memory.hidden;
    o.pledged = memory.pledged;
}

}  // namespace

void SeatMemory::RememberHidden(CardId card) {
    for (CardId& slot : hidden) {
        if (slot == NO_CARD) {
            slot = card;
            return;
        }
    }
}

void SeatMemory::ChallengeAnswered(bool accepted) {
    if (pendingAccept < 0.0f) return;
    // A step towards the shift under which the predicted answer would have been right.
    acceptShift = std::clamp(acceptShift + 0.1f * (pendingAccept - (accepted ? 1.0f : 0.0f)), -0.25f, 0.5f);
    pendingAccept = -1.0f;
}

void SeatMemory::AcceptedTurnEnded(bool won) {
    if (pendingWin < 0.0f) return;
    askShift = std::clamp(askShift + 0.1f * (pendingWin - (won ? 1.0f : 0.0f)), -0.2f, 0.4f);
    pendingWin = -1.0f;
}

Observation Observe(IGameHost& game, const Player& player, const SeatMemory& memory) {
    Observation o;
    o.seat = player.SeatId();
    o.seats = std::clamp(static_cast<int>(game.Players().size()), 2, MAX_SEATS);
    Dealer* dealer = game.GetDealer();
    if (!dealer || !dealer->CurrentSet() || !dealer->CurrentTurn()) return o;
    const Match& match = dealer->GameMatch();
    o.totalSets = std::max(1, static_cast<int>(match.Sets().size()));
    for (int i = 0; i < match.CurrentSetIndex() && i < static_cast<int>(match.Sets().size()); ++i) {
        const GameSet& set = *match.Sets()[i];
        ++o.setsWon[set.Team_A_Score() > set.Team_B_Score() ? 0 : 1];
    }
    o.score = {dealer->CurrentSet()->Team_A_Score(), dealer->CurrentSet()->Team_B_Score()};
    if (!game.Settings().FixedManilhas()) o.vira = IdOf(dealer->Vira());
    o.blind = dealer->IsIronHand();
    o.phase = PhaseOf(dealer->GameState());
    o.starter = dealer->PlayerToStart() % o.seats;
    o.current = dealer->CurrentPlayerTurn() % o.seats;
    o.round = std::clamp(dealer->CurrentRoundIndex() - 1, 0, ROUNDS - 1);

    const Turn& turn = *dealer->CurrentTurn();
    o.trucoIndex = turn.TrucoPointIndex();
    o.trucoState = turn.GetTrucoState();
    o.canRaise = dealer->CanRaiseTrucoChallenge();
    if (o.phase == Phase::TrucoAnswer && dealer->ChallengingPlayer()) o.challenger = dealer->ChallengingPlayer()->SeatId();
    const Rules& rules = game.GameRules();
    int lead = o.starter;
    for (int r = 0; r < dealer->CurrentRoundIndex() && r < ROUNDS && r < static_cast<int>(turn.Rounds().size()); ++r) {
        ReadRound(*turn.Rounds()[r], lead, o.seats, o.tables[r], o.tableSize[r]);
        o.results[r] = r < o.round ? turn.Rounds()[r]->Result() : RoundResult::None;
        // Ranks only decide who leads the next round; the dealer's own ranking keeps both in step.
        std::array<std::int8_t, CARD_IDS> row{};
        for (int i = 0; i < o.tableSize[r]; ++i) {
            const CardId c = o.tables[r][i].card;
            row[c] = static_cast<std::int8_t>(rules.GetCardRank(dealer->Vira(), CardOf(c)));
        }
        lead = NextLead(o.tables[r], o.tableSize[r], row.data());
    }
    ReadHands(game, memory, o);
    return o;
}

void LayPublicState(const Observation& o, const CompactRules& rules, CompactState& s) {
    s.Setup(rules, o.seats, o.totalSets);
    s.score = {static_cast<std::int16_t>(o.score[0]), static_cast<std::int16_t>(o.score[1])};
    s.setsWon = {static_cast<std::uint8_t>(o.setsWon[0]), static_cast<std::uint8_t>(o.setsWon[1])};
    s.StartTurn(o.starter, o.vira);
    s.weight = o.weight;
    s.round = static_cast<std::uint8_t>(o.round);
    for (int r = 0; r <= o.round; ++r) {
        for (int i = 0; i < o.tableSize[r]; ++i) {
            const TablePlay& p = o.tables[r][i];
            s.tableCard[r][i] = p.card;
            s.tableSeat[r][i] = p.seat;
            const int rank = s.rank[p.card];
            const std::uint8_t bit = static_cast<std::uint8_t>(1 << CompactState::TeamOf(p.seat));
            if (i == 0 || rank > s.best[r]) {
                s.best[r] = static_cast<std::int8_t>(rank);
                s.bestTeams[r] = bit;
                s.bestSeat[r] = p.seat;
            } else if (rank == s.best[r]) {
                s.bestTeams[r] |= bit;
                s.bestSeat[r] = p.seat;
            }
        }
        s.result[r] = o.results[r];
    }
    s.played = static_cast<std::uint8_t>(o.tableSize[o.round]);
    s.current = static_cast<std::uint8_t>(o.current);
    s.trucoIndex = static_cast<std::uint8_t>(o.trucoIndex);
    s.trucoState = o.trucoState;
    s.phase = o.phase;
    if (o.phase == Phase::TrucoAnswer) {
        s.askingTeam = o.trucoState == TrucoState::TeamB_Asked ? 1 : 0;
        s.answeringTeam = static_cast<std::uint8_t>(1 - s.askingTeam);
        s.canRaise = o.canRaise;
    }
    if (o.phase == Phase::TrucoAnswer || o.phase == Phase::HandOf11) {
        for (int seat = s.answeringTeam; seat < o.seats; seat += 2) {
            if (seat == o.seat || o.shownAnswer[seat] < 0) continue;
            s.answered |= static_cast<std::uint8_t>(1 << seat);
            ++s.answers;
            s.allWeight = static_cast<std::uint8_t>(s.allWeight + s.weight[seat]);
            if (o.shownAnswer[seat] == 1) s.yesWeight = static_cast<std::uint8_t>(s.yesWeight + s.weight[seat]);
        }
    }
    for (int seat = 0; seat < o.seats; ++seat) {
        s.handSize[seat] = static_cast<std::uint8_t>(o.handCount[seat]);
        if (o.handKnown[seat]) s.hand[seat] = o.known[seat];
    }
}

}  // namespace ZQ::Expert
