#include "ai/expert/observation.h"

#include <algorithm>

#include "ai/character.h"
#include "ai/expert/expert_brain.h"
#include "engine/dealer_values.h"
#include "engine/game_host.h"
#include "engine/player.h"

namespace ZQ::Expert {
namespace {

// A character's partners know how truthfully it signals; anyone else's signals are not weighed.
float SignalTrust(const Player& p) {
    auto it = p.PlayerSavedData().find(Character::SEAT_KEY);
    const std::string* id = it == p.PlayerSavedData().end() ? nullptr : std::any_cast<std::string>(&it->second);
    const Character* c = id ? Character::Find(*id) : nullptr;
    return c ? c->Style()._signalHonesty : 0.0f;
}

// The faces of the seat's own face-down cards, which the table no longer shows, in the order played.
void RememberOwnFaceDown(const SeatMemory& memory, int seat, TurnState& view) {
    if (view.blind) return;
    std::size_t next = 0;
    for (int r = 0; r <= view.round && r < ROUNDS; ++r) {
        for (int i = 0; i < view.TableSize(r); ++i) {
            if (view.tableSeat[r][i] != seat || view.tableCard[r][i] != HIDDEN_CARD) continue;
            if (next < memory.hidden.size()) view.faceDownCard[r][i] = memory.hidden[next++];
        }
    }
}

}  // namespace

// Fills the first free slot; once all are taken, a further card is dropped silently.
void SeatMemory::RememberHidden(CardId card) {
    for (CardId& slot : hidden) {
        if (slot == NO_CARD) {
            slot = card;
            return;
        }
    }
}

// A negative pendingAccept means no prediction is open. After a predicted 0.8, a refusal moves the
// shift by +0.08 and an acceptance by -0.02, within -0.25 to 0.5. Resetting to -1 makes each
// prediction count once.
void SeatMemory::ChallengeAnswered(bool accepted) {
    if (pendingAccept < 0.0f) return;
    // A step towards the shift under which the predicted answer would have been right.
    acceptShift = std::clamp(acceptShift + 0.1f * (pendingAccept - (accepted ? 1.0f : 0.0f)), -0.25f, 0.5f);
    pendingAccept = -1.0f;
}

// Works like ChallengeAnswered, on the turn's outcome: a predicted 0.6 adds 0.06 after a loss and
// takes off 0.04 after a win.
void SeatMemory::AcceptedTurnEnded(bool won) {
    if (pendingWin < 0.0f) return;
    askShift = std::clamp(askShift + 0.1f * (pendingWin - (won ? 1.0f : 0.0f)), -0.2f, 0.4f);
    pendingWin = -1.0f;
}

Observation Observe(IGameHost& game, const Player& player, const SeatMemory& memory) {
    Observation o;
    o.seat = player.SeatId();
    o.view = ReadTurn(game, ExpertBrain::RulesOf(game)).ViewOf(o.seat);
    o.match = ReadScore(game);
    RememberOwnFaceDown(memory, o.seat, o.view);
    o.pledged = memory.pledged;
    for (const Player* p : game.Players()) {
        const int s = p->SeatId();
        if (s == o.seat || s < 0 || s >= MAX_SEATS || (s & 1) != o.Team()) continue;
        o.signal[s] = p->ShownSignal();
        o.signalTrust[s] = SignalTrust(*p);
    }
    return o;
}

}  // namespace ZQ::Expert
