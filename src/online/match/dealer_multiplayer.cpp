// The multiplayer dealer's sets, turns and deals, its synchronisation points, and what a new master
// takes over.
#include "online/match/dealer_multiplayer.h"

#include <algorithm>

#include "core/log.h"
#include "engine/deck.h"
#include "engine/game_settings.h"
#include "engine/rules.h"
#include "engine/team_controller.h"
#include "online/match/game_controller_multiplayer.h"
#include "online/match/online_table_ui.h"
#include "online/match/player_online.h"
#include "online/match/zq_game_network_controller.h"
#include "online/messages/zq_events_code.h"

namespace ZQ::Multiplayer {

using Core::Log;
using C = Messages::ZQEventsCode;

DealerMultiplayer::DealerMultiplayer(GameControllerMultiplayer& game, ZQGameNetworkController& network)
    : Dealer(game), _game(game), _network(network) {}

DealerMultiplayer::~DealerMultiplayer() = default;

bool DealerMultiplayer::IsMasterClient() const { return _network.LocalPlayerIsMasterClient(); }

PlayerOnline* DealerMultiplayer::SeatOf(int seatId) const { return _game.OnlineSeat(seatId); }

std::string DealerMultiplayer::MoveDecision() const {
    return "m:" + std::to_string(_dealId) + ":" + std::to_string(_currentRound) + ":" + std::to_string(_playersMovements);
}
std::string DealerMultiplayer::TrucoDecision() const { return "t:" + std::to_string(_dealId) + ":" + std::to_string(_challengeCount); }
std::string DealerMultiplayer::HandOf11Decision() const { return "h:" + std::to_string(_dealId); }

void DealerMultiplayer::OnInitialize(int totalMatchSets) {
    auto& n = _network;
    n.onDealerStartNewSetCallback = [this](const auto& r) { return ListenToNewSetMessage(r); };
    n.onDealerStartNewTurnCallback = [this](const auto& r) { return ListenToStartNewTurnMessage(r); };
    n.onDealerPlayerUseCardCallback = [this](const auto& r) { return ListenToPlayerUseCardMessage(r); };
    n.onDealerPlayerHandOf11Callback = [this](const auto& r) { return ListenToPlayerResponseForHandOf11Message(r); };
    n.onDealerPlayerSkipTurnCallback = [this](const auto& r) { return ListenToSkipTurnMessage(r); };
    n.onDealerPlayerAskTrucoCallback = [this](const auto& r) { return ListenToPlayerAskTrucoMessage(r); };
    n.onDealerPlayerTrucoResponseCallback = [this](const auto& r) { return ListenToMessagePlayerTrucoChallengeResponse(r); };
    n.onDealerPlayerTimeoutCallback = [this](const auto& r) { return ListenToMessagePlayerMoveTimeoutResponse(r); };
    n.onDealerPlayerTrucoChallengeTimeoutCallback = [this](const auto& r) { return ListenToMessagePlayerTrucoChallengeTimeoutResponse(r); };
    n.onDealerPlayerHandOf11ChallengeTimeoutCallback = [this](const auto& r) { return ListenToMessagePlayerHandOf11ChallengeTimeoutResponse(r); };
    n.onDealerAskForMatchUpdateCallback = [this](const auto& r) { ListenToPlayerAskingForMatchUpdateResponse(r); };
    n.OnPlayerIsAwayCallback = [this](const auto& r) { ListenToPlayerIsAwayResponse(r); };
    n.onDealerReceiveMatchUpdateCallback = [this](const auto& r) { ListenToMatchUpdateResponse(r); };
    n.onDealerRevealDeckCallback = [this](const auto& r) { ListenToRevealDeckMessage(r); };
    n.onBecameMaster = [this] { OnBecameMaster(); };
    Dealer::OnInitialize(totalMatchSets);
    for (Player* p : _host.Players()) {
        auto* seat = static_cast<PlayerOnline*>(p);
        seat->CallbackTimeoutMove.Set([this](PlayerOnline& s) { TimeoutPlayerMove(s); });
        seat->CallbackTimeoutTrucoChallenge.Set([this](PlayerOnline& s) { TimeoutPlayerTrucoChallenge(s); });
        seat->CallbackTimeoutHandOf11.Set([this](PlayerOnline& s) { TimeoutPlayerHandOf11Challenge(s); });
        // A truco asked by the seat itself is sent; one reached by a raise is not.
        seat->CallbackAskTruco.Set([this](Player& s) { SeatAskedTruco(s); });
        // A card decided here needs its proof, so the others can check it.
        seat->SetCardPlayCheck([this](const Player& s, const Card& c, bool hid) {
            if (!CardPlayAllowed(s, c, hid)) return false;
            if (_lastPlayerToDiscard == &s || _proofs.FindByCard(s.SeatId(), c)) return true;
            // A card of a blind hand the server dealt: only the server can turn it up. The seat
            // plays it when the server's word of it comes back, as it does another seat's card.
            if (c.IsHidden() && !hid && _network.ServerDeals() && s.SeatId() == _host.LocalPlayerSeatId()) {
                SendBlindPlay(s);
                return false;
            }
            Log::Warningf("Refused the card {} of player {}: this client holds no proof of it", c.Name(), s.SeatId());
            return false;
        });
    }
}

void DealerMultiplayer::RegisterReady(const std::string& step, std::function<void()> next) {
    _network.RegisterReadyEvt(step, std::move(next));
}

// What each synchronisation point leads to, by its name: the same on every client.
std::function<void()> DealerMultiplayer::StepCallback(const std::string& step) {
    auto kind = [&](const char* prefix) { return step.rfind(prefix, 0) == 0; };
    if (kind("deal:")) return [this] { Dealer::NewRound(); };
    if (kind("end:")) return [this] { Dealer::PlayerEndsMove(); };
    if (kind("round:") || kind("h11:")) return [this] { Dealer::StartNewRound(); };
    if (kind("resume:")) return [this] { Dealer::ResumeGameAfterTruco(); };
    if (kind("endturn:")) return [this] { StartNewTurn(); };
    if (kind("endset:")) return [this] { StartNewSet(true); };
    return nullptr;
}

std::string DealerMultiplayer::Step(const std::string& kind) const {
    const std::string d = std::to_string(_dealId);
    if (kind == "round") return "round:" + d + ":" + std::to_string(_currentRound);
    if (kind == "resume") return "resume:" + d + ":" + std::to_string(_challengeCount);
    return kind + ":" + d;
}

void DealerMultiplayer::RegisterStep(const std::string& kind) {
    const std::string step = Step(kind);
    RegisterReady(step, StepCallback(step));
}

void DealerMultiplayer::ReportReady() {
    // A client without a seat is never waited for: it only follows the room's points.
    if (_host.LocalPlayerSeatId() >= 0) _network.OnSendMessagePlayerReady(_host.LocalPlayerSeatId());
}

void DealerMultiplayer::StartNewSet(bool updateSet) {
    // Every client waits for the master's word; the master's own comes back to it too.
    _awaitingMasterStep = MasterStep::NewSet;
    _awaitingUpdateSet = updateSet;
    if (MasterStepsNow()) SendNewSetMessage(updateSet);
}

// A master client with events of the room still to catch up with (it took the role while it was
// being rebuilt, say) may be behind the room: the deal or set it would start may have been started
// already by the master before it. It takes the step once it has caught up, as a new master does.
// The server's table is never behind the room it holds.
bool DealerMultiplayer::MasterStepsNow() {
    if (!_network.ActingMaster() || _takeOverRoutine) return false;
    if (_network.ServerDeals() || !_network.CatchingUp()) return true;
    _takeOverRoutine = _network.Routines().Start(TakeOverWhenCaughtUp());
    return false;
}

void DealerMultiplayer::SendNewSetMessage(bool willUpdateSet) {
    const int set = _gameMatch.CurrentSetIndex() + (willUpdateSet ? 1 : 0);
    _network.SendToAll(C::EvtDealerNewSet, Messages::ZQ_DealerStartNewSetMessageRequest{willUpdateSet, set});
}

Arrival DealerMultiplayer::ListenToNewSetMessage(const ZQ_DealerStartNewSetMessageResponse& response) {
    const auto& r = response.record;
    const int current = _gameMatch.CurrentSetIndex();
    if (r.set < current || (r.set == current && r.updateSet)) {
        Log::Warningf("Dropped a new set {} that does not follow this match", r.set);
        return Arrival::Handled;
    }
    // This client is still finishing the last set: the new one starts when it gets there.
    if (_awaitingMasterStep != MasterStep::NewSet || r.updateSet != _awaitingUpdateSet) return Arrival::Later;
    if (r.set != current + (r.updateSet ? 1 : 0)) {
        Log::Warningf("Dropped a new set {} that does not follow this match", r.set);
        return Arrival::Handled;
    }
    _awaitingMasterStep = MasterStep::None;
    ++_progress;
    LogMessage(fmt::format("Set {} starts", r.set));
    Dealer::StartNewSet(r.updateSet);
    return Arrival::Handled;
}

void DealerMultiplayer::ClearTransientState() {
    _pendingOwnPlay.reset();
    _playerAlreadyDiscard = false;
    _lastPlayerToDiscard = nullptr;
    _moveStep.clear();
}

void DealerMultiplayer::StartNewTurn() {
    ClearTransientState();
    _awaitingMasterStep = MasterStep::NewTurn;
    if (MasterStepsNow()) DealAsMaster();
}

void DealerMultiplayer::DealAsMaster() {
    _awaitingMasterStep = MasterStep::None;
    ++_progress;
    _dealId += 1;
    _challengeCount = 0;
    _handOf11Decided = false;
    _dealtHere = true;
    _turnInProgress = true;
    RegisterReady("deal:" + std::to_string(_dealId), [this] { Dealer::NewRound(); });
    Dealer::StartNewTurn();
    std::vector<std::pair<int, std::vector<Card>>> hands;
    for (Player* p : _host.Players()) hands.emplace_back(p->SeatId(), p->Hand().Cards());
    _proofs.Deal(hands);
    LogMessage(fmt::format("Dealt deal {} started by seat {}", _dealId, _playerToStart));
    SendStartNewTurnMessage();
    onDealt.Raise();
}

bool DealerMultiplayer::MayShowHand(int viewerSeatId, int seatId) {
    // Where the server deals, an iron hand played blind is blind for its players too: they are
    // never sent their own cards, and the server turns each one up as it is played.
    if (_network.ServerDeals() && IsIronHand()) return false;
    if (viewerSeatId == seatId) return true;
    const TeamController& teams = _host.GetTeamController();
    if (!teams.IsSameTeam(viewerSeatId, seatId)) return false;
    // In a hand of eleven the team decides together, seeing each other's cards.
    return GetTeamInHandOf11() == teams.GetPlayerTeam(viewerSeatId);
}

// The card turned up, as a receiver may see it: in the Mineiro form it stays face down.
Card DealerMultiplayer::ViraFor() const { return _host.Settings().FixedManilhas() ? Card::Hidden() : _vira; }

void DealerMultiplayer::SendStartNewTurnMessage() {
    const std::string self = _network.LocalUserId();
    for (Player* p : _host.Players()) {
        auto* seat = static_cast<PlayerOnline*>(p);
        // A player back in the room gets its hand even while a bot still holds its seat.
        if (seat->OnlineUserID == self) continue;
        const auto* owner = _network.FindRoomPlayer(seat->OnlineUserID);
        if (!owner || owner->IsInactive) continue;  // told by a match update when it comes back
        const int viewer = seat->SeatId();
        Messages::ZQ_DealerStartTurnMessageRequest deal;
        deal.playerToStart = _playerToStart;
        deal.vira = ViraFor();
        deal.dealId = _dealId;
        for (Player* other : _host.Players())
            if (MayShowHand(viewer, other->SeatId())) deal.playerCardList.push_back({other->SeatId(), other->Hand().Cards()});
        deal.proofs = _proofs.ViewFor([&](int s) { return MayShowHand(viewer, s); });
        if (_network.ServerDeals()) deal.deckCommitment = _fairDeal.Commitment();
        _network.SendTo(C::EvtDealerNewTurn, deal, {owner->ActorNumber});
    }
}

Arrival DealerMultiplayer::ListenToStartNewTurnMessage(const ZQ_DealerStartTurnMessageResponse& response) {
    const auto& deal = response.record;
    if (deal.voidDeal >= 0) {
        if (deal.voidDeal > _dealId) return Arrival::Later;  // a deal this client has not got to yet
        // The new master voided the turn before it had replayed its last cards; here they are on the
        // table already and end it: the void finds the turn over once this client has shown it.
        if (deal.voidDeal == _dealId && _turnInProgress && TurnDecidedOnTable()) return Arrival::Later;
        _voidPending = false;
        if (_turnInProgress && deal.voidDeal == _dealId) VoidTurn(deal.voidDeal);
        else LogMessage(fmt::format("The void of deal {} came after its turn ended; nothing to undo", deal.voidDeal));
        FlushDeferredUpdates();
        return Arrival::Handled;
    }
    // A deal goes to the others only, never to its dealer: one that reaches the master was dealt
    // by the master before it (this client took the role while the deal was on its way), and is
    // the room's deal like any other.
    if (response.sender.ActorNumber == _network.Network().Player().ActorNumber) return Arrival::Handled;
    if (deal.dealId <= _dealId) {
        Log::Warningf("Dropped the deal {}: it is not a new one", deal.dealId);
        return Arrival::Handled;
    }
    // This client is still finishing the last turn: the deal waits until it gets there.
    if (_awaitingMasterStep != MasterStep::NewTurn) return Arrival::Later;
    ApplyDeal(deal);
    return Arrival::Handled;
}

void DealerMultiplayer::ApplyDeal(const Messages::ZQ_DealerStartTurnMessageRequest& deal) {
    ClearTransientState();
    _awaitingMasterStep = MasterStep::None;
    _dealId = deal.dealId;
    ++_progress;
    _challengeCount = 0;
    _handOf11Decided = false;
    _dealtHere = false;
    _turnInProgress = true;
    RegisterReady("deal:" + std::to_string(_dealId), [this] { Dealer::NewRound(); });
    _gameState = GameLogicState::StartingNewTurn;
    CallbackNewTurn.Raise();
    _proofs.Load(deal.proofs);
    for (Player* seat : _host.Players()) {
        seat->StartNewTurn();
        std::vector<Card> cards;
        const int held = _proofs.Unused(seat->SeatId());
        for (const auto& p : deal.playerCardList) {
            // Only cards that open their proofs are believed.
            if (p.playerId != seat->SeatId()) continue;
            for (const Card& c : p.cards)
                if (_proofs.FindByCard(seat->SeatId(), c)) cards.push_back(c);
        }
        if (static_cast<int>(cards.size()) != held) cards.assign(static_cast<std::size_t>(held), Card::Hidden());
        seat->DrawCards(cards);
    }
    _vira = deal.vira;
    _manilhas = _host.GameRules().GetManilha(_vira);
    _playerToStart = deal.playerToStart;
    if (!deal.deckCommitment.empty()) {
        _fairDeal.Expect(_dealId, deal.deckCommitment);
        for (Player* seat : _host.Players())
            for (const Card& c : seat->Hand().Cards()) _fairDeal.Saw(seat->SeatId(), c);
        _fairDeal.SawVira(_vira);
    }
    CurrentSet()->NewTurn();
    CurrentTurn()->Initialize(_host.GetTeamController(), _host.Settings());
    _currentRound = 0;
    LogMessage(fmt::format("Took deal {} started by seat {}", _dealId, _playerToStart));
    onDealt.Raise();
}

// The server shuffles from the system's cryptographic source, and commits to the deck before a
// card of it is given out.
void DealerMultiplayer::ShuffleDeck() {
    if (!_network.ServerDeals() || !_network.ActingMaster()) return Dealer::ShuffleDeck();
    Deck& deck = _host.GameDeck();
    std::vector<Card> drawOrder = FairDeal::SecureShuffle(deck.CurrentDeck());
    deck.SetShuffledDeck(std::vector<Card>(drawOrder.rbegin(), drawOrder.rend()));
    _fairDeal.Dealt(_dealId, std::move(drawOrder));
}

void DealerMultiplayer::NewRound() {
    if (_host.LocalPlayerSeatId() >= 0) _network.OnSendMessagePlayerReady(_host.LocalPlayerSeatId(), "deal:" + std::to_string(_dealId));
}

void DealerMultiplayer::TurnCompleted(TeamsName turnWinner) {
    _turnInProgress = false;
    ++_progress;
    LogMessage(fmt::format("The turn of deal {} goes to team {}", _dealId, ToString(turnWinner)));
    if (_network.ServerDeals() && _dealtHere && _fairDeal.DealId() == _dealId)
        _network.SendToAll(C::EvtDealerRevealDeck, Messages::ZQ_DealerRevealDeckRequest{_dealId, _fairDeal.DrawOrder(), _fairDeal.Salt()});
    Dealer::TurnCompleted(turnWinner);
}

// A round that decides the turn ends it for the room at this point of the room's order of events,
// whatever each client still shows: a new master deciding whether to deal again, and a void it
// sends, are judged by this, the same on every client.
void DealerMultiplayer::SetRoundResult() {
    Dealer::SetRoundResult();
    if (TurnFinished()) _turnInProgress = false;
}

void DealerMultiplayer::EndSet() {
    Dealer::EndSet();
    RegisterStep("endset");
}

// A new master runs the step its predecessor left pending. In the middle of a turn it cannot go
// on (only the dealer knew every hand), so it voids the turn for everyone and deals it again.
// What the room saw before the old master went may still wait here (a deal, the cards that ended a
// turn): the new master first gets to where the room is, and takes over from there.
void DealerMultiplayer::OnBecameMaster() {
    LogMessage("This client is now the master of the match");
    if (_takeOverRoutine) return;
    if (_network.CatchingUp()) {
        _takeOverRoutine = _network.Routines().Start(TakeOverWhenCaughtUp());
        return;
    }
    TakeOver();
}

Core::Routine DealerMultiplayer::TakeOverWhenCaughtUp() {
    // The waiting events themselves are given up after this long.
    const double since = Core::Scheduler::Main().Time(), realSince = Core::Scheduler::Main().RealTime();
    while (_network.CatchingUp() && !ZQGameNetworkController::CatchUpExpired(since, realSince)) co_await Core::WaitFrame{};
    _takeOverRoutine = 0;
    if (_network.ActingMaster()) TakeOver();
}

void DealerMultiplayer::TakeOver() {
    if (_awaitingMasterStep == MasterStep::NewSet) {
        SendNewSetMessage(_awaitingUpdateSet);
    } else if (_awaitingMasterStep == MasterStep::NewTurn) {
        DealAsMaster();
    } else if (_turnInProgress && !_dealtHere && !_voidPending && !TurnDecidedOnTable()) {
        _voidPending = true;
        LogMessage(fmt::format("Voiding the turn of deal {}", _dealId));
        Messages::ZQ_DealerStartTurnMessageRequest voided;
        voided.voidDeal = _dealId;
        _network.SendToAll(C::EvtDealerNewTurn, voided);
    }
    CheckExpiredDecisions();
    FlushDeferredUpdates();
}

bool DealerMultiplayer::TurnDecidedOnTable() {
    Round* round = CurrentRound();
    if (!round || _gameState != GameLogicState::PlayerUsedCard || _playersMovements != SeatCount()) return false;
    if (_currentRound >= 3) return true;
    if (_currentRound <= 1) return false;
    // The second round: it ends the turn unless the first was won and this one goes the other way.
    const RoundResult first = Rounds()[0]->Result();
    const RoundResult second = GetRoundResult(round->WhoWonThisRound(_host.GameRules()));
    if (first == RoundResult::Draw) return second != RoundResult::Draw;
    return second == RoundResult::Draw || second == first;
}

void DealerMultiplayer::VoidTurn(int dealId) {
    LogMessage(fmt::format("The turn of deal {} is void: the new master deals it again", dealId));
    _game.CancelPendingSteps();
    ClearTransientState();
    ++_progress;
    _network.onEveryoneReadyCallback = nullptr;
    if (GameSet* set = CurrentSet(); set && !set->_turns.empty() && !set->_turns.back()->TurnIsCompleted()) {
        set->_turns.pop_back();
        set->UpdateTeamsScore();
    }
    for (Player* seat : _host.Players()) {
        seat->CallbackTrucoResponse.Clear();
        seat->StartNewTurn();
        seat->ResetOnTurnEnds();
    }
    Dealer::ClearChallenge();
    _handOfElevenChallengeResponses.clear();
    _turnInProgress = false;
    _gameState = GameLogicState::StartingNewTurn;
    // The deal steps the starting seat on, so the turn dealt again starts with the same seat.
    const int seats = static_cast<int>(_host.Players().size());
    _playerToStart = (_playerToStart - 1 + seats) % seats;
    StartNewTurn();
}

void DealerMultiplayer::ListenToRevealDeckMessage(const ZQ_DealerRevealDeckResponse& response) {
    const auto& r = response.record;
    if (_dealtHere || !_fairDeal.Expecting(r.dealId)) return;  // a deal this client did not see given out
    std::string why;
    const bool held = _fairDeal.Check(r.dealId, r.deck, r.salt, static_cast<int>(_host.Players().size()), why);
    if (!held) Log::Errorf("The deal {} does not match the deck the server committed to: {}", r.dealId, why);
    else LogMessage(fmt::format("The deal {} matches the deck the server committed to", r.dealId));
    onDealChecked.Raise(held, why);
}

void DealerMultiplayer::LogMessage(const std::string& message) {
    if (journal) journal(message);
    Dealer::LogMessage(message);
}

void DealerMultiplayer::Dispose() {
    if (_takeOverRoutine) _network.Routines().Stop(_takeOverRoutine);
    _takeOverRoutine = 0;
    Dealer::Dispose();
    onDealt.Clear();
    onActionApplied.Clear();
    onDealChecked.Clear();
    _network.onBecameMaster = nullptr;
}

}  // namespace ZQ::Multiplayer
