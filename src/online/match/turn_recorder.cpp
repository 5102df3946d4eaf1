/*
 * Builds one trace per turn from four dealer events: the deal opens it, applied actions and round
 * results are appended, and the players' reset closes it and passes it to onTurn. The _active flag
 * ties them together, so actions and rounds outside an open turn are not recorded. The match data
 * given at construction is copied into each trace.
 */
#include "online/match/turn_recorder.h"

#include "engine/game_set.h"
#include "engine/turn.h"
#include "online/match/dealer_multiplayer.h"

namespace ZQ::Multiplayer {

TurnRecorder::TurnRecorder(DealerMultiplayer& dealer, Match match) : _dealer(dealer), _match(std::move(match)) {
    // The handlers hold only a weak reference to the recorder's token: once the recorder is gone
    // it has expired, and they return before touching `this`.
    std::weak_ptr<bool> alive = _alive;
    _dealer.onDealt.Add([this, alive] {
        if (!alive.expired()) Begin();
    });
    _dealer.onActionApplied.Add([this, alive](const TurnAction& a) {
        if (!alive.expired() && _active) _turn.actions.push_back(a);
    });
    _dealer.CallbackUpdateRoundResult.Add([this, alive](int, Round& round, const std::vector<int>&) {
        if (!alive.expired() && _active) _turn.rounds.push_back(round.Result());
    });
    _dealer.CallbackPlayersReset.Add([this, alive] {
        if (!alive.expired()) Finish();
    });
}

void TurnRecorder::Begin() {
    TurnTrace t;
    t.match = _match.index;
    t.room = _match.room;
    t.set = _dealer.GameMatch().CurrentSetIndex();
    t.form = _match.form;
    t.deck = _match.deck;
    t.seats = _match.seats;
    t.startingSeat = _dealer.PlayerToStart();
    for (int s = 0; s < _match.seats; ++s) {
        std::vector<Card> hand;
        for (const auto& e : _dealer.Proofs().Entries(s)) hand.push_back(e.card);
        t.hands.push_back(std::move(hand));
    }
    t.vira = _dealer.Vira();
    t.manilhas = _dealer.Manilhas();
    t.ironHand = _dealer.IsIronHand();
    // Replaces the whole trace, so no action or round of the last turn stays.
    _turn = std::move(t);
    _active = true;
}

void TurnRecorder::Finish() {
    if (!_active) return;
    // Cleared before the checks below, so a second reset reports nothing.
    _active = false;
    const Turn* turn = _dealer.CurrentTurn();
    const GameSet* set = _dealer.CurrentSet();
    if (!turn || !set) return;
    _turn.winner = turn->TeamAScore() > 0 ? TeamsName::A : TeamsName::B;
    _turn.stake = turn->TurnPoints();
    _turn.scoreA = set->Team_A_Score();
    _turn.scoreB = set->Team_B_Score();
    if (onTurn) onTurn(_turn);
}

}  // namespace ZQ::Multiplayer
