// The match update: the master packs the whole match for one returning player (its own cards only,
// and its partners' in a hand of eleven) and sends it to that player alone; the returning client
// rebuilds its table from it one step a frame, handles what came meanwhile, and asks to be given
// its seat back.
#include <algorithm>

#include "core/log.h"
#include "engine/game_settings.h"
#include "engine/game_ui.h"
#include "engine/rules.h"
#include "engine/team_controller.h"
#include "net/controller/room_control.h"
#include "online/match/dealer_multiplayer.h"
#include "online/match/game_controller_multiplayer.h"
#include "online/match/online_table_ui.h"
#include "online/match/player_online.h"
#include "online/match/zq_game_network_controller.h"
#include "online/messages/zq_events_code.h"

namespace ZQ::Multiplayer {

using Core::Log;
using Messages::ZQ_DealerSendMatchUpdateRequest;
using C = Messages::ZQEventsCode;

void DealerMultiplayer::ListenToPlayerAskingForMatchUpdateResponse(const ZQ_DealerAskForMatchUpdateResponse& response) {
    if (!IsMasterClient() || !_game.SeatOfUser(response.sender.UserId)) return;
    LogMessage(fmt::format("Player {} requested an Update for his Match", response.sender.NickName));
    using Phase = ZQGameNetworkController::UpdatePhase;
    if (_network.Phase() == Phase::AwaitingUpdate) {
        _network.HeardFrom(response.sender.UserId);
        // Back from a drop ourselves: whoever saw more of the match leads it.
        if (response.record.progress > _progress) {
            LogMessage(fmt::format("{} saw more of the match: it becomes the master", response.sender.NickName));
            _network.HandMasterTo(response.sender);
            return;
        }
        // Answered once it is clear that no player still away saw more.
        DeferUpdateFor(response.sender);
        return;
    }
    if (_network.Phase() == Phase::Rebuilding) {
        DeferUpdateFor(response.sender);
        return;
    }
    // While a card of ours is on its way, or a void, or while this new master still replays what
    // the room saw before it took over, our copy is not the room's yet: answer after.
    if (_pendingOwnPlay || _voidPending || _takeOverRoutine) {
        DeferUpdateFor(response.sender);
        return;
    }
    SendMatchUpdateMessage(response.sender);
}

void DealerMultiplayer::DeferUpdateFor(const Norvane::Multiplayer::Player& player) {
    for (const auto& waiting : _deferredUpdates)
        if (waiting.UserId == player.UserId) return;  // asked again: one answer will do
    _deferredUpdates.push_back(player);
}

// The match as an update carries it: every turn's points, but the rounds only of the turn being
// played. The rounds of finished turns are never shown again, and a long match would otherwise
// outgrow what one message to the server may hold.
Match DealerMultiplayer::LightMatchCopy() const {
    Match copy;
    copy._currentSet = _gameMatch._currentSet;
    for (const auto& set : _gameMatch._sets) {
        auto s = std::make_shared<GameSet>(*set);
        s->_turns.clear();
        for (const auto& turn : set->_turns) {
            auto t = std::make_shared<Turn>();
            t->_turnIsCompleted = turn->_turnIsCompleted;
            t->_turnPoints = turn->_turnPoints;
            t->_teamAPoints = turn->_teamAPoints;
            t->_teamBPoints = turn->_teamBPoints;
            t->_trucoState = turn->_trucoState;
            t->_trucoPointIndex = turn->_trucoPointIndex;
            t->_trucoPoints = turn->_trucoPoints;
            if (turn.get() == CurrentTurn()) t->_rounds = turn->_rounds;
            s->_turns.push_back(std::move(t));
        }
        copy._sets.push_back(std::move(s));
    }
    return copy;
}

void DealerMultiplayer::FlushDeferredUpdates() {
    if (_pendingOwnPlay || _voidPending || _takeOverRoutine || _deferredUpdates.empty() ||
        _network.Phase() != ZQGameNetworkController::UpdatePhase::Live)
        return;
    auto waiting = std::move(_deferredUpdates);
    _deferredUpdates.clear();
    if (!IsMasterClient()) return;
    for (const auto& player : waiting) SendMatchUpdateMessage(player);
}

void DealerMultiplayer::SendMatchUpdateMessage(const Norvane::Multiplayer::Player& player) {
    LogMessage(fmt::format("Sending Match Update Message to {}", player.NickName));
    const ZQ_DealerSendMatchUpdateRequest update = PackageMatchUpdateRequest(player);
    // The update holds the player's cards and their secrets: it goes to that player alone and is
    // never written to the log.
    LogMessage(fmt::format("Match update for {}: {} bytes", player.NickName, Core::ToJson(update).size()));
    _network.SendTo(C::EvtDealerServerSendMatchUpdate, update, {player.ActorNumber});
}

ZQ_DealerSendMatchUpdateRequest DealerMultiplayer::PackageMatchUpdateRequest(const Norvane::Multiplayer::Player& player) {
    ZQ_DealerSendMatchUpdateRequest u;
    const PlayerOnline* asker = _game.SeatOfUser(player.UserId);
    const int viewer = asker ? asker->SeatId() : -1;
    auto visible = [&](int seatId) { return viewer >= 0 && MayShowHand(viewer, seatId); };
    for (Player* p : _host.Players()) {
        SavedPlayerData data = p->SavePlayerData();
        if (!visible(p->SeatId())) {
            data.hand._cards.assign(data.hand._cards.size(), Card::Hidden());
            if (data.tableCardIsVisible) data.tableCard = Card::Hidden();
        }
        u.savedPlayerData.push_back(std::move(data));
    }
    for (Player* p : _playersBeingChallenged) u.playersSeatIdBeingChallenged.push_back(p->SeatId());
    u.challengingPlayerSeatId = _challengingPlayer ? _challengingPlayer->SeatId() : -1;
    u.netPlayerId = player.UserId;
    u.gameState = _gameState;
    u.vira = ViraFor();
    u.playerToStart = _playerToStart;
    u.currentPlayerTurn = _currentPlayerTurn;
    u.playersMovements = _playersMovements;
    u.currentRound = _currentRound;
    u.gameMatch = LightMatchCopy();
    u.trucoChallengeResponses = _trucoChallengeResponses;
    u.handOfElevenChallengeResponses = _handOfElevenChallengeResponses;
    u.playersReady = _network.PlayersReadyList;
    u.state.progress = _progress;
    u.state.dealId = _dealId;
    u.state.challengeCount = _challengeCount;
    u.state.turnInProgress = _turnInProgress;
    u.state.handOf11Decided = _handOf11Decided;
    u.state.matchEnded = _game.MatchEnded();
    u.state.readyStep = _network.ReadyPending() ? _network.CurrentReadyStep() : std::string();
    u.state.seats = _game.SeatStates();
    u.state.proofs = _proofs.ViewFor(visible);
    u.state.awaitingNewSet = _awaitingMasterStep == MasterStep::NewSet;
    u.state.awaitingUpdateSet = _awaitingUpdateSet;
    return u;
}

void DealerMultiplayer::ListenToMatchUpdateResponse(const ZQ_DealerReceiveMatchUpdateResponse& response) {
    const auto& u = response.record;
    if (u.netPlayerId != _network.LocalUserId() || _network.Phase() != ZQGameNetworkController::UpdatePhase::AwaitingUpdate) return;
    LogMessage(fmt::format("Updating game state to player {}", response.sender.NickName));
    _network.PlayersReadyList = u.playersReady;
    _network.BeginRebuild();
    _network.Routines().Start(UpdateMatchRoutine(u));
}

Core::Routine DealerMultiplayer::UpdateMatchRoutine(ZQ_DealerSendMatchUpdateRequest update) {
    LogMessage("UpdateMatchRoutine");
    UpdateMatch_ClearOldState();
    co_await Core::WaitFrame{};
    UpdateMatch_DealerState(update);
    co_await Core::WaitFrame{};
    UpdateMatch_PlayerCards(update);
    co_await Core::WaitFrame{};
    UpdateMatch_SpawnCards(update);
    co_await Core::WaitFrame{};
    UpdateMatch_SetScore(update);
    co_await Core::WaitFrame{};
    UpdateMatch_Player(update);
    co_await Core::WaitFrame{};
    UpdateMatch_CheckState(update);
    UpdateMatch_ReconnectChat();
    co_await Core::WaitFrame{};
    UpdateMatch_Complete();
}

void DealerMultiplayer::UpdateMatch_ClearOldState() {
    LogMessage("UpdateMatch_ClearOldState");
    _game.CancelPendingSteps();
    ClearTransientState();
    _network.onEveryoneReadyCallback = nullptr;
    for (Player* seat : _host.Players()) {
        seat->CallbackTrucoResponse.Clear();
        seat->StartNewTurn();
        if (seat->PlayerUI()) {
            seat->PlayerUI()->ClearTableCard();
            seat->PlayerUI()->HideHandOf11Cards();
            seat->PlayerUI()->HideBubble();
        }
    }
    _game.ClearLoadedAssetCards();
    _dealtHere = false;
}

void DealerMultiplayer::UpdateMatch_DealerState(const ZQ_DealerSendMatchUpdateRequest& u) {
    LogMessage("UpdateMatch_DealerState");
    _vira = u.vira;
    _manilhas = _host.GameRules().GetManilha(_vira);
    _playerToStart = u.playerToStart;
    _currentPlayerTurn = u.currentPlayerTurn;
    _playersMovements = u.playersMovements;
    _currentRound = u.currentRound;
    _gameMatch = u.gameMatch;
    if (GameSet* set = CurrentSet(); set && CurrentTurn()) {
        set->RefreshTurn(*CurrentTurn());
        CurrentTurn()->UpdateCallback(_host.GetTeamController());
    }
    _challengingPlayer = u.challengingPlayerSeatId >= 0 ? SeatOf(u.challengingPlayerSeatId) : nullptr;
    _playersBeingChallenged.clear();
    for (int id : u.playersSeatIdBeingChallenged)
        if (Player* p = SeatOf(id)) _playersBeingChallenged.push_back(p);
    _trucoChallengeResponses = u.trucoChallengeResponses;
    _handOfElevenChallengeResponses = u.handOfElevenChallengeResponses;
    // A challenged seat whose answer the room has not applied yet may still answer, whatever its
    // bubble shows (its client shows an answer the moment it decides, before the room hears it).
    for (Player* seat : std::vector(_playersBeingChallenged)) {
        const bool answered = std::any_of(_trucoChallengeResponses.begin(), _trucoChallengeResponses.end(),
                                          [&](const auto& r) { return r.playerSeatId == seat->SeatId(); });
        if (!answered) SetPlayersBeingChallenged(*seat);
    }
    _dealId = u.state.dealId;
    _progress = u.state.progress;
    _challengeCount = u.state.challengeCount;
    _turnInProgress = u.state.turnInProgress;
    _handOf11Decided = u.state.handOf11Decided;
    // The next set the master asked for is on its way to this client too (it may already wait
    // among the held events): it must find this client expecting it.
    _awaitingMasterStep = u.state.awaitingNewSet ? MasterStep::NewSet : MasterStep::None;
    _awaitingUpdateSet = u.state.awaitingUpdateSet;
    _proofs.Load(u.state.proofs);
    _game.ApplySeatStates(u.state.seats);
}

void DealerMultiplayer::UpdateMatch_PlayerCards(const ZQ_DealerSendMatchUpdateRequest& u) {
    LogMessage("UpdateMatch_PlayerCards");
    for (const auto& snapshot : u.savedPlayerData) {
        Player* seat = SeatOf(snapshot.seatId);
        if (!seat) continue;
        // Cards that do not open a proof of the seat stay stand-ins.
        std::vector<Card> cards;
        for (const Card& c : snapshot.hand.Cards()) cards.push_back(!c.IsHidden() && _proofs.FindByCard(seat->SeatId(), c) ? c : Card::Hidden());
        seat->DrawCards(cards);
    }
}

void DealerMultiplayer::UpdateMatch_SpawnCards(const ZQ_DealerSendMatchUpdateRequest& u) {
    const bool dealing = u.gameState == GameLogicState::StartingNewTurn;
    LogMessage(std::string("UpdateMatch_SpawnCards ") + (dealing ? "True" : "False"));
    if (dealing) return;  // the coming deal shows the cards
    IOnlineTableUI* ui = _game.OnlineUI();
    if (ui) ui->ShowVira(_vira);
    for (const auto& snapshot : u.savedPlayerData) {
        Player* seat = SeatOf(snapshot.seatId);
        if (!seat) continue;
        if (ui) ui->ShowSeatHand(seat->SeatId(), seat->Hand().Cards(), seat->SeatId() == _host.LocalPlayerSeatId());
        if (!snapshot.tableCard.Name().empty() && seat->PlayerUI())
            seat->PlayerUI()->PlaceCardOnTable(snapshot.tableCard, snapshot.tableCardIsVisible, nullptr);
    }
}

void DealerMultiplayer::UpdateMatch_SetScore(const ZQ_DealerSendMatchUpdateRequest&) {
    LogMessage("UpdateMatch_SetScore");
    IUIGame* table = _game.UIGameController();
    if (table) {
        const auto& rounds = Rounds();
        for (std::size_t i = 0; i < rounds.size(); ++i)
            if (rounds[i]->Result() != RoundResult::None) table->MarkRound(static_cast<int>(i), *rounds[i], {});
        const auto& sets = _gameMatch.Sets();
        for (std::size_t i = 0; i < sets.size(); ++i)
            if (sets[i]->IsSetCompleted()) table->UpdateSet(static_cast<int>(i), *sets[i]);
    }
    if (Turn* turn = CurrentTurn()) CallbackUpdateTurnValue.Raise(turn->TurnPoints());
    if (GameSet* set = CurrentSet()) CallbackUpdateScore.Raise(*set);
}

void DealerMultiplayer::UpdateMatch_Player(const ZQ_DealerSendMatchUpdateRequest& u) {
    LogMessage("UpdateMatch_Player");
    for (const auto& snapshot : u.savedPlayerData) _game.RestoreSeatAction(snapshot.seatId, snapshot);
}

void DealerMultiplayer::UpdateMatch_CheckState(const ZQ_DealerSendMatchUpdateRequest& u) {
    LogMessage("UpdateMatch_CheckState " + std::to_string(static_cast<int>(u.gameState)));
    _gameState = u.gameState;
    if (u.state.matchEnded) {
        _game.EndGame();
        return;
    }
    const std::string& step = u.state.readyStep;
    if (!step.empty()) RegisterReady(step, StepCallback(step));
    if (step.rfind("end:", 0) == 0) _moveStep = step;
    switch (_gameState) {
        case GameLogicState::StartingNewTurn:
            // The deal animation ends in NewRound, which reports for the deal.
            CallbackNewTurn.Raise();
            return;
        case GameLogicState::EndingRound:
            // Without a point to join, the master was still showing the round's result.
            if (step.empty()) _game.ContinueAfterRebuild([this] { CheckTurnState(); });
            break;
        case GameLogicState::WaitingHandOf11Answers: {
            const TeamsName team = GetTeamInHandOf11();
            TeamController& teams = _host.GetTeamController();
            if (team != TeamsName::None && teams.GetPlayerTeam(_host.LocalPlayerSeatId()) == team) {
                for (Player* seat : teams.GetTeam(team).Players()) {
                    if (!seat->PlayerUI()) continue;
                    seat->PlayerUI()->FadeHand(false);
                    seat->PlayerUI()->ShowHandOf11Cards(seat->Hand().Cards());
                }
            }
            break;
        }
        default: break;
    }
    if (!step.empty()) ReportReady();
}

void DealerMultiplayer::UpdateMatch_ReconnectChat() {
    LogMessage("UpdateMatch_ReconnectChat");
    if (IOnlineTableUI* ui = _game.OnlineUI()) ui->ReconnectChat();
}

void DealerMultiplayer::UpdateMatch_Complete() {
    LogMessage("Send Message to Master - Match State Updated!");
    if (IOnlineTableUI* ui = _game.OnlineUI()) {
        ui->HideConnectionPopup();
        ui->SetLocalControlsActive(true);
        ui->SetChatButton(true, true);
    }
    _network.EndRebuild();
    // Having become the master while rebuilding, it takes up what the room waits for.
    _network.TakeUpMasterDuties();
    FlushDeferredUpdates();
    if (_seatBackRoutine) _network.Routines().Stop(_seatBackRoutine);
    _seatBackRoutine = _network.Routines().Start(AwaitSeatBackRoutine());
}

// Tells the master the match is up to date until it gives the seat back (it may change meanwhile).
Core::Routine DealerMultiplayer::AwaitSeatBackRoutine() {
    for (int attempt = 0; attempt < ZQGameNetworkController::UPDATE_ATTEMPTS; ++attempt) {
        PlayerOnline* own = SeatOf(_host.LocalPlayerSeatId());
        if (own && own->IsOnline() && !_game.IsBotSeat(own->SeatId())) break;
        if (_network.Phase() == ZQGameNetworkController::UpdatePhase::Live)
            _network.SendToMaster(C::EvtDealerNotifyMasterMatchUpdated, Messages::ZQ_DealerAskForMatchUpdateRequest{_network.LocalUserId(), 0});
        co_await Core::WaitRealSeconds{ZQGameNetworkController::UPDATE_RETRY_SECONDS};
    }
    _seatBackRoutine = 0;
}

}  // namespace ZQ::Multiplayer
