/*
 * Drives one client's table by turning room events and animation ends into steps of the match.
 * NewGame connects the network callbacks to the Listen methods, and SetPlayers fills the players,
 * seats and controllers that later swaps work on. At synchronisation points an animation end only
 * reports this client ready through the dealer, and the registered step carries the match on.
 * Steps handed to the UI or to the routines are wrapped by Guard, and raising _epoch in
 * CancelPendingSteps or Dispose turns the ones already handed out into no-ops.
 */
#include "online/match/game_controller_multiplayer.h"

#include <algorithm>

#include "ai/bot_factory.h"
#include "app/player_profile.h"
#include "core/log.h"
#include "engine/feedback.h"
#include "net/controller/room_control.h"
#include "net/controller/server_control.h"
#include "online/match/ai_online_controller.h"
#include "online/match/dealer_multiplayer.h"
#include "online/match/generic_online_player_controller.h"
#include "online/match/local_player_online_controller.h"
#include "online/match/online_table_ui.h"
#include "online/match/player_online.h"
#include "online/match/zq_game_network_controller.h"
#include "online/messages/zq_events_code.h"
#include "online/messages/zq_player_properties.h"
#include "online/messages/zq_room_properties.h"

namespace ZQ::Multiplayer {

using Core::Log;
using C = Messages::ZQEventsCode;

// The NotTheInstance tag leaves registration to the flag here, so several tables can live in one
// process. The network is held by reference and is given a pointer back to this object, so it has
// to outlive the controller.
GameControllerMultiplayer::GameControllerMultiplayer(ZQGameNetworkController& network, GameSettingsMultiplayer settings,
                                                     bool registerInstance)
    : GameController(NotTheInstance{}), _network(network), _multiplayerSettings(settings) {
    if (registerInstance) RegisterAsInstance();
    network.AttachGame(this);
}

GameControllerMultiplayer::~GameControllerMultiplayer() {
    // Clears the pointer set in the constructor, so the network controller does not keep the
    // address of a destroyed table.
    _network.AttachGame(nullptr);
}

std::function<void()> GameControllerMultiplayer::Guard(std::function<void()> step) {
    // The epoch is copied when the step is wrapped, not when it runs. A step made at epoch 3 does
    // nothing once CancelPendingSteps has moved the table to 4. The dealer is tested too, so a
    // step can use _dealer without checking it. The check reads members, so this object must still
    // exist when the wrapper is called.
    return [this, epoch = _epoch, step = std::move(step)] {
        if (epoch == _epoch && _dealer) step();
    };
}

// Call this after CancelPendingSteps, not before: the guard takes the current epoch, so a step
// queued ahead of the cancel would be dropped.
void GameControllerMultiplayer::ContinueAfterRebuild(std::function<void()> step) { Routines().NextFrame(Guard(std::move(step))); }

void GameControllerMultiplayer::CancelPendingSteps() {
    // StopAll reaches only the routines; callbacks already held by a UI animation are silenced by
    // the new epoch.
    ++_epoch;
    Routines().StopAll();
    if (IActionButtons* buttons = ActionButtons()) buttons->HideButtons(nullptr);
    if (_onlineUI) _onlineUI->ResetTableForUpdate();
}

// The cast relies on SetupDealer creating a DealerMultiplayer. The result is null while there is
// no dealer, which callers that may run at such a time test for.
DealerMultiplayer* GameControllerMultiplayer::MultiplayerDealer() const { return static_cast<DealerMultiplayer*>(_dealer.get()); }

bool GameControllerMultiplayer::IsMasterClient() const { return _network.LocalPlayerIsMasterClient(); }

PlayerOnline* GameControllerMultiplayer::OnlineSeat(int seatId) const { return static_cast<PlayerOnline*>(GetPlayerByID(seatId)); }

PlayerOnline* GameControllerMultiplayer::SeatOfUser(const std::string& userId) const {
    // Finds the seat by the user id that SetPlayers saved under this key, so it works whether a
    // person or a bot is playing the seat.
    return static_cast<PlayerOnline*>(GetPlayerByData(ONLINE_ID_KEY, userId));
}

bool GameControllerMultiplayer::IsBotSeat(int seatId) const {
    return std::find(_botSeats.begin(), _botSeats.end(), seatId) != _botSeats.end();
}

int GameControllerMultiplayer::GetTotalPlayers() const { return _roomTeamListProp.TotalPlayers(); }

void GameControllerMultiplayer::NewGame(IUIGame* uiGame, IOnlineTableUI* onlineUI, const Messages::RoomTeamListProp& lists) {
    _roomTeamListProp = lists;
    _onlineUI = onlineUI;
    _network.AttachTableUI(onlineUI);
    _network.onSetupBotCallback = [this](const auto& r) { ListenToBotSetupResponse(r); };
    _network.onReplaceBotCallback = [this](const auto& r) { ListenToPlayerReplaceBotResponse(r); };
    _network.onMatchUpdatedCallback = [this](const auto& r) { ListenToMatchUpdatedResponse(r); };
    _network.onSignalReceivedCallback = [this](const auto& r) { ListenToSignalReceivedResponse(r); };
    _network.onLeaveMatch = [this] { LeaveGame(); };
    // Runs last, so the overridden steps find the team lists, the table UI and the callbacks
    // already in place.
    GameController::NewGame(uiGame);
}

void GameControllerMultiplayer::LoadMatchAd() {
    if (_adverts) _adverts->LoadInterstitial(QUIT_MATCH_AD_PLACEMENT);
}

void GameControllerMultiplayer::SetupDealer() { _dealer = std::make_unique<DealerMultiplayer>(*this, _network); }

void GameControllerMultiplayer::StartGame() {
    // Only the master sets the room option, so the room gets it from one client instead of from
    // each.
    if (IsMasterClient()) _network.Network().Client().OpSetRoomOptions(std::nullopt, std::nullopt, ZQGameNetworkController::PLAYER_TTL_MS);
    GameController::StartGame();
    // Anyone who left between the start signal and now: a bot plays the seat from the first deal.
    _network.ReplaceBotForLeavers();
}

std::vector<std::string> GameControllerMultiplayer::OrderListByIndex(const std::vector<std::string>& list, int index) {
    // Index 2 turns A, B, C, D into C, D, A, B. Zero or an index outside the list, negative ones
    // included, returns the list unchanged.
    if (index <= 0 || index >= static_cast<int>(list.size())) return list;
    std::vector<std::string> out(list.begin() + index, list.end());
    out.insert(out.end(), list.begin(), list.begin() + index);
    return out;
}

// A room player's published profile; without one, the name the service knows and the default
// avatar, so the seat still shows someone.
SeatProfile GameControllerMultiplayer::ProfileOf(const Norvane::Multiplayer::Player* roomPlayer) const {
    SeatProfile profile{"Player", DEFAULT_AVATAR};
    if (!roomPlayer) return profile;
    if (!roomPlayer->NickName.empty()) profile.nickName = roomPlayer->NickName;
    auto it = roomPlayer->CustomProperties.find(Messages::ZQPlayerProperties::PLAYER_PROFILE);
    if (it != roomPlayer->CustomProperties.end() && it->is_string()) {
        // Each published field replaces its default only if it has text, so a profile with an
        // avatar but no nickname keeps the service's name. Text that gives no profile falls
        // through to the warning below.
        if (auto published = QuilloTruco::Data::PlayerProfile::FromJson(it->get<std::string>())) {
            if (!published->NickName().empty()) profile.nickName = published->NickName();
            if (!published->Avatar().empty()) profile.avatar = published->Avatar();
            return profile;
        }
    }
    Log::Warningf("Player {} has no published profile; the seat shows the service name and the default avatar", profile.nickName);
    return profile;
}

void GameControllerMultiplayer::SetPlayers(int totalPlayers) {
    _players.clear();
    _seats.clear();
    _controllers.clear();
    _botSeats.clear();
    std::vector<std::string> ids;
    // Interleaves the teams, so lists a0, a1 and b0, b1 become a0, b0, a1, b1. The index in this
    // list is the seat id, which puts team A on the even seats and team B on the odd ones. The
    // order depends only on the room's lists, so clients with the same lists agree on the ids.
    for (int i = 0; i < totalPlayers / 2; ++i) {
        if (i < static_cast<int>(_roomTeamListProp.teamA.size())) ids.push_back(_roomTeamListProp.teamA[i]);
        if (i < static_cast<int>(_roomTeamListProp.teamB.size())) ids.push_back(_roomTeamListProp.teamB[i]);
    }
    const std::string local = _network.LocalUserId();
    const auto at = std::find(ids.begin(), ids.end(), local);
    // A client in neither list holds no seat: the server that deals a room runs the match so, and
    // every seat is another's.
    const bool seated = at != ids.end();
    // Seat ids start at 0, so -1 matches no seat and comparisons with _humanPlayerID treat every
    // seat as someone else's.
    _humanPlayerID = -1;
    if (!seated) Log::Info("The local client holds no seat of this match");
    // Rotation changes the order in which seats are built, not their ids. For b0 in the example
    // above the order is b0, a1, b1, a0, and the seat ids are 1, 2, 3, 0.
    const auto rotated = seated ? OrderListByIndex(ids, static_cast<int>(at - ids.begin())) : ids;
    for (std::size_t i = 0; i < rotated.size(); ++i) {
        const std::string& userId = rotated[i];
        // Looked up in the unrotated list; using i would give each client its own numbering.
        const int seatId = static_cast<int>(std::find(ids.begin(), ids.end(), userId) - ids.begin());
        const SeatProfile profile = ProfileOf(_network.FindRoomPlayer(userId));
        auto seat = std::make_unique<Seat>();
        seat->name = "Player - " + profile.nickName;
        seat->id = seatId;
        // Rotation puts the local user first, but without a seat the first entry belongs to
        // another player, so both conditions are needed.
        const bool own = seated && i == 0;
        std::unique_ptr<PlayerController> controller = own ? AddHumanController(*seat) : AddOtherPlayersController(*seat);
        if (own) _humanPlayerID = seatId;
        controller->OnInitialize();
        IPlayerUI* panel = _uiGame ? _uiGame->SpawnPlayerUI(totalPlayers, own, true) : nullptr;
        auto* player = static_cast<PlayerOnline*>(controller->Player());
        const TeamsName team = (seatId % 2) ? TeamsName::B : TeamsName::A;
        player->OnInitialize(userId, seatId, team, panel, _onlineUI, _multiplayerSettings.PlayerMoveDecisionTimer());
        controller->SetupPlayerInfo(profile);
        player->SaveData(ONLINE_ID_KEY, userId);
        _players.push_back(player);
        if (panel) panel->SetTeamColor(GameSetup::TeamsSettings().ColorOf(seatId % 2));
        _teamController->AddPlayerOnTeam(seatId % 2, player);
        // Moving the unique_ptr leaves the Seat at its address, so the reference its controller
        // was built with stays valid as the vector grows.
        _seats.push_back(std::move(seat));
        _controllers.push_back(std::move(controller));
    }
}

std::unique_ptr<PlayerController> GameControllerMultiplayer::AddHumanController(Seat& seat) {
    // A factory set by the simulator or a test must be in place before SetPlayers runs, since the
    // local controller is made here once.
    if (localControllerFactory) return localControllerFactory(*this, seat);
    return std::make_unique<LocalPlayerOnlineController>(*this, seat);
}

std::unique_ptr<PlayerController> GameControllerMultiplayer::AddOtherPlayersController(Seat& seat) {
    return std::make_unique<GenericOnlinePlayerController>(*this, seat);
}

// The old controller is disposed before the new one takes its slot and is initialised. _players is
// not touched, so the seat's player must survive the swap. With no controller on that seat the
// result is null and the controller passed in is destroyed.
PlayerController* GameControllerMultiplayer::ReplaceController(int seatId, std::unique_ptr<PlayerController> controller) {
    for (auto& c : _controllers) {
        if (c->PlayerSeatId() != seatId) continue;
        c->Dispose();
        c = std::move(controller);
        c->OnInitialize();
        return c.get();
    }
    return nullptr;
}

BotLevel GameControllerMultiplayer::RoomBotLevel() const {
    const auto* room = _network.CurrentRoom();
    if (!room) return BotLevel::Normal;
    auto it = room->CustomProperties.find(Messages::ZQRoomProperties::BOT_LEVEL);
    if (it == room->CustomProperties.end()) return BotLevel::Normal;
    if (it->is_number_integer() && it->get<long long>() == static_cast<int>(BotLevel::Expert)) return BotLevel::Expert;
    // Reached for a value of the wrong type or a number that is not the Expert level. Only the
    // Normal number passes without a warning; a room lacking the property has already returned
    // Normal above.
    if (!it->is_number_integer() || it->get<long long>() != static_cast<int>(BotLevel::Normal))
        Log::Warningf("The room's bot level {} is not one of ours; its bots play at the normal level", it->dump());
    return BotLevel::Normal;
}

AiOnlineController* GameControllerMultiplayer::SeatBot(int seatId, Seat& object) {
    // The cast holds because the controller was created as an AiOnlineController on this same
    // line; a null from ReplaceController stays null and callers test for it.
    return static_cast<AiOnlineController*>(ReplaceController(seatId, MakeBotControllerAs<AiOnlineController>(RoomBotLevel(), *this, object)));
}

Seat* GameControllerMultiplayer::SeatObject(int seatId) const {
    for (const auto& s : _seats)
        if (s->id == seatId) return s.get();
    return nullptr;
}

// Carries out the master's order to put a bot on a seat. The player's own seat is refused, so its
// local controller is never swapped out here, and a seat already held by a bot is refused so that
// its id enters _botSeats once.
void GameControllerMultiplayer::ListenToBotSetupResponse(const ZQ_BotSetupResponse& response) {
    const int seatId = response.record.playerToReplace;
    PlayerOnline* seat = OnlineSeat(seatId);
    // Who holds a seat follows the master's word in the room's order, the same on every client:
    // whether the player is in the room as this client sees it now (a client catching up sees it
    // later than the others) does not decide it. A player back in the room is given the seat back
    // by a later word of the master's.
    if (!seat || seatId == _humanPlayerID || IsBotSeat(seatId)) {
        Log::Warningf("Dropped a bot for seat {}: the seat is not one to replace", seatId);
        return;
    }
    const auto& p = response.record.profile;
    ReplacePlayerWithAI(seatId, SeatProfile{p.NickName(), p.Avatar()});
    // The seat has changed hands, so readiness is evaluated again, and then decisions whose time
    // ran out are looked at with the bot already seated.
    _network.CheckIfEveryoneIsReady();
    if (DealerMultiplayer* dealer = MultiplayerDealer()) dealer->CheckExpiredDecisions();
}

// The seat goes offline before its controller is swapped. The id is listed before CheckPlayerTurn,
// so IsBotSeat is already true if the bot acts on a turn in progress, and the event comes last,
// when listeners find the change complete.
void GameControllerMultiplayer::ReplacePlayerWithAI(int playerID, const SeatProfile& aiProfile) {
    PlayerOnline* seat = OnlineSeat(playerID);
    Seat* object = SeatObject(playerID);
    if (!seat || !object) return;
    seat->SetOnlineAvailability(false);
    AiOnlineController* bot = SeatBot(playerID, *object);
    if (!bot) return;
    _botSeats.push_back(playerID);
    bot->SetupPlayerInfo(aiProfile);
    bot->CheckPlayerTurn();
    onSeatTakenByBot.Raise(playerID);
}

void GameControllerMultiplayer::ListenToMatchUpdatedResponse(const ZQ_DealerAskForMatchUpdateResponse& response) {
    // One client answers for the room; if each did, the same seat would be given back several
    // times.
    if (!_network.ActingMaster()) return;
    Log::Infof("Match Updated for player {}", response.sender.NickName);
    PlayerOnline* seat = SeatOfUser(response.sender.UserId);
    if (!seat) return;
    // Nothing changes on the seat here. The swap happens in ListenToPlayerReplaceBotResponse when
    // the event arrives.
    _network.SendToAll(C::EvtPlayerReplaceBot, Messages::ZQ_PlayerReplaceBotRequest{seat->SeatId(), response.sender.UserId});
}

void GameControllerMultiplayer::ListenToPlayerReplaceBotResponse(const ZQ_PlayerReplaceBotResponse& response) {
    const auto& r = response.record;
    PlayerOnline* seat = OnlineSeat(r.playerToReplace);
    // IsOnline catches a repeated order, because the first one has already made the seat available
    // again.
    if (!seat || seat->OnlineUserID != r.netPlayerId || seat->IsOnline()) {
        Log::Warningf("Dropped giving seat {} back: that player does not hold it, or has it already", r.playerToReplace);
        return;
    }
    // As for a bot taking the seat, the master's word decides, whatever this client sees of the room
    // now; a player who has gone again meanwhile gets a bot again by a later word.
    Norvane::Multiplayer::Player absent;
    // A player this client cannot find in the room is described by the user id alone, and
    // ProfileOf then shows the "Player" name with the default avatar.
    absent.UserId = r.netPlayerId;
    const auto* player = _network.FindRoomPlayer(r.netPlayerId);
    ReplaceAIWithPlayer(r.playerToReplace, player ? *player : absent);
    _network.CheckIfEveryoneIsReady();
    // Gone again before its seat came back: the master gives it a bot again at once.
    if (!player || player->IsInactive) _network.ReplaceBotForLeavers();
}

void GameControllerMultiplayer::ReplaceAIWithPlayer(int seatId, const Norvane::Multiplayer::Player& netPlayer) {
    PlayerOnline* seat = OnlineSeat(seatId);
    Seat* object = SeatObject(seatId);
    if (!seat || !object) return;
    seat->SetOnlineAvailability(true);
    const bool wasBot = IsBotSeat(seatId);
    std::erase(_botSeats, seatId);
    // Raised only if a bot was listed for the seat, and before any controller swap, so a listener
    // already sees IsBotSeat as false while a remote seat still has the bot's controller.
    if (wasBot) onSeatGivenBack.Raise(seatId);
    // The player's own seat kept its local controller while a bot was listed for it, so only its
    // vote weight is restored and its turn picked up again. A controller from the factory that is
    // of another type is left alone.
    if (seatId == _humanPlayerID) {
        // Back in the player's hands: it picks up whatever the seat is doing now.
        seat->SetVoteWeight(LocalPlayerController::LOCAL_VOTE_WEIGHT);
        if (auto* local = dynamic_cast<LocalPlayerOnlineController*>(ControllerOf(seatId))) local->CheckPlayerTurn(seat->SavePlayerData());
        return;
    }
    // A remote seat without a bot controller has nothing to swap back.
    if (!dynamic_cast<AiOnlineController*>(ControllerOf(seatId))) return;
    PlayerController* generic = ReplaceController(seatId, std::make_unique<GenericOnlinePlayerController>(*this, *object));
    if (generic) generic->SetupPlayerInfo(ProfileOf(&netPlayer));
}

void GameControllerMultiplayer::LocalPlayerUseSignal(const SignalsMinigame& signal) {
    Messages::ZQ_PlayerSignalsRequest request{_humanPlayerID, _network.LocalUserId(), signal};
    Log::Info("Signal " + Core::ToJson(request));
    // Partner signals are for the partners: only they (and this client) get the event.
    std::vector<int> actors;
    // The event is addressed by actor number, not by seat id. An owner who is inactive or not
    // found in the room is left out, so a seat played by a bot for a departed partner adds no
    // receiver.
    for (Player* p : _players) {
        if (!_teamController->IsSameTeam(p->SeatId(), _humanPlayerID)) continue;
        if (const auto* owner = _network.FindRoomPlayer(static_cast<PlayerOnline*>(p)->OnlineUserID); owner && !owner->IsInactive)
            actors.push_back(owner->ActorNumber);
    }
    _network.SendTo(C::EvtPlayerSendSignal, request, actors);
    if (onAnalyticsEvent) onAnalyticsEvent(std::string("Match:Signals:") + SignalResultName(signal.result));
}

// The word becomes the end of the analytics event name, as in "Match:Signals:Good", so changing a
// spelling here changes the event that is reported. Results other than the three listed give
// "None".
const char* GameControllerMultiplayer::SignalResultName(SignalMinigameResult result) {
    switch (result) {
        case SignalMinigameResult::Excelent: return "Excelent";
        case SignalMinigameResult::Good: return "Good";
        case SignalMinigameResult::Bad: return "Bad";
        default: return "None";
    }
}

void GameControllerMultiplayer::ListenToSignalReceivedResponse(const ZQ_PlayerSignalsResponse& response) {
    const auto& r = response.record;
    PlayerOnline* seat = OnlineSeat(r.playerSeatId);
    // Compares the seat's owner with the sender of the event, not with the user id written inside
    // the record, so a client cannot signal for another player's seat.
    if (!seat || seat->OnlineUserID != response.sender.UserId || !_teamController->IsSameTeam(r.playerSeatId, _humanPlayerID)) {
        Log::Warningf("Dropped a signal for seat {}: not from a partner's own seat", r.playerSeatId);
        return;
    }
    // Comes after the ownership check, so a muted partner's valid signal is dropped without a
    // warning.
    if (isMuted && isMuted(response.sender.UserId)) return;
    PlayerSendSignal(r.playerSeatId, r.signalMinigameResult);
}

void GameControllerMultiplayer::ReportReady() {
    if (DealerMultiplayer* dealer = MultiplayerDealer()) dealer->ReportReady();
}

// The end of a move, 0.5 s after its card landed: the seat's move ends (unless the seat has been
// given something else to do since, as after a match update) and this client reports ready for
// that move's end. A report for an end the room has already passed is simply never counted.
void GameControllerMultiplayer::PlayerCompletedMove(Player& p) {
    // The step name is taken now, not after the delay: by then the dealer may be at a later move,
    // and the report would count for the wrong one.
    const std::string step = MultiplayerDealer()->MoveStep();
    Routines().Delay(0.5f, Guard([this, &p, step] {
        auto finish = [this, &p, step] {
            if (p.CurrentAction() == PlayerAction::SelectedCard_WaitingEndMove) p.EndMove();
            // For the player's own seat this runs from PlayerEndTurn's callback, after the guarded
            // step has returned, so the dealer is fetched and tested again.
            if (DealerMultiplayer* dealer = MultiplayerDealer()) dealer->EndMoveReady(step);
        };
        // Other seats finish at once; the player's own seat finishes when PlayerEndTurn calls
        // back, followed by the sound.
        if (p.SeatId() != _humanPlayerID) return finish();
        PlayerEndTurn(p, [finish] {
            finish();
            Feedback::PlaySound("end_hand");
        });
    }));
}

void GameControllerMultiplayer::NewTurn() {
    _dealer->LogMessage("GAME CONTROLLER - New Turn");
    ClearLoadedAssetCards();
    auto next = Guard([this] { _dealer->NewRound(); });
    // Without a table UI the step still waits a frame, so the dealer is entered after this call
    // has returned, not from inside it.
    if (_uiGame) _uiGame->PlayNewTurnAnimation(next);
    else Routines().NextFrame(next);
}

void GameControllerMultiplayer::UpdateRound(int currentRound, Round& round, const std::vector<int>& winners) {
    if (_uiGame) _uiGame->MarkRound(currentRound, round, winners);
    auto next = Guard([this] { _dealer->CheckTurnState(); });
    // With no winners there is no victory animation to carry the next step, so it is scheduled
    // directly, as it is without a UI.
    if (winners.empty() || !_uiGame) {
        Routines().NextFrame(next);
        return;
    }
    // Only the last winner's animation carries the continuation. For winners 0 and 2, seat 0 gets
    // null and seat 2 gets `next`; passing it to both would run CheckTurnState twice, since Guard
    // does not stop repeats.
    for (std::size_t i = 0; i < winners.size(); ++i) _uiGame->PlayVictoryAnimation(winners[i], i + 1 == winners.size() ? next : nullptr);
}

// The next round starts on every client at once: its first mover may play at once.
void GameControllerMultiplayer::EndRound() {
    // Registered before the animation starts, so the step exists by the time this client reports
    // ready for it.
    MultiplayerDealer()->RegisterStep("round");
    auto ready = Guard([this] { ReportReady(); });
    if (_uiGame) _uiGame->PlayEndRoundAnimation(ready);
    else Routines().NextFrame(ready);
}

void GameControllerMultiplayer::EndTurn() {
    _dealer->LogMessage("GAME CONTROLLER - End Turn");
    const std::string step = MultiplayerDealer()->Step("endturn");
    // The qualified name matters: once the step is ready, the base version moves the match on. The
    // override only reports ready, so an unqualified call would send another report instead of
    // continuing.
    _network.RegisterReadyEvt(step, [this] { GameController::CallbackEndTurnAnimation(); });
    // The end of the animation goes to the override below, which reports this client ready and
    // leaves the continuation to the step registered above.
    auto next = Guard([this] { CallbackEndTurnAnimation(); });
    if (_uiGame) _uiGame->PlayEndTurnAnimation(next);
    else Routines().NextFrame(next);
}

void GameControllerMultiplayer::CallbackEndTurnAnimation() { ReportReady(); }

void GameControllerMultiplayer::SetCompleted(int currentSet, GameSet& set) {
    // `set` is captured by reference and used when the animation ends, so the dealer's GameSet
    // must still exist then.
    auto next = Guard([this, currentSet, &set] {
        if (_uiGame) _uiGame->UpdateSet(currentSet, set);
        CallbackEndTurnAnimation(currentSet, set);
    });
    if (_uiGame) _uiGame->PlayEndTurnAnimation(next);
    else Routines().NextFrame(next);
}

// Takes the place of the base step after a set: this client only reports that its table has
// finished.
void GameControllerMultiplayer::CallbackEndTurnAnimation(int, GameSet&) { ReportReady(); }

void GameControllerMultiplayer::PlayersAcceptedTruco() {
    MultiplayerDealer()->RegisterStep("resume");
    // Built before the buttons start to hide, so it holds the epoch of this moment and a cancel
    // during the hiding still drops the report.
    auto ready = Guard([this] { ReportReady(); });
    if (IActionButtons* buttons = ActionButtons()) buttons->HideButtons([this, ready] { Routines().NextFrame(ready); });
    else Routines().NextFrame(ready);
}

void GameControllerMultiplayer::PlayersAcceptedHandOf11() {
    // Same path as an accepted truco, but under its own step name, so the two kinds of wait are
    // registered separately.
    MultiplayerDealer()->RegisterStep("h11");
    auto ready = Guard([this] { ReportReady(); });
    if (IActionButtons* buttons = ActionButtons()) buttons->HideButtons([this, ready] { Routines().NextFrame(ready); });
    else Routines().NextFrame(ready);
}

void GameControllerMultiplayer::EndGame() {
    // Set before the closing animation, so MatchEnded is already true while it plays.
    _matchEnded = true;
    if (_onlineUI) {
        std::vector<SeatProfile> team;
        for (Player* p : _players)
            if (_teamController->IsSameTeam(p->SeatId(), _humanPlayerID)) team.push_back(p->PlayerProfile());
        _onlineUI->ShowTeamProfiles(team);
        // Presence is read once, at this moment; a player leaving later does not change the value
        // passed here.
        _onlineUI->EnablePlayAgain(AllPlayersPresent());
    }
    auto next = Guard([this] { ShowEndUI(); });
    if (_uiGame) _uiGame->PlayEndTurnAnimation(next);
    else Routines().NextFrame(next);
}

// Playing again needs every seat's player in the room and not away.
bool GameControllerMultiplayer::AllPlayersPresent() const {
    const auto* room = _network.CurrentRoom();
    if (!room) return false;
    int active = 0;
    for (const auto& [actor, p] : room->Players) active += p.IsInactive ? 0 : 1;
    // In a room for four, four listed players with one inactive count as three, so the answer is
    // no.
    return active == room->MaxPlayers;
}

std::vector<Messages::SeatState> GameControllerMultiplayer::SeatStates() const {
    std::vector<Messages::SeatState> states;
    for (Player* p : _players) {
        auto* seat = static_cast<PlayerOnline*>(p);
        states.push_back({seat->SeatId(), seat->IsOnline(), IsBotSeat(seat->SeatId()), seat->PlayerProfile().nickName,
                          seat->PlayerProfile().avatar});
    }
    // _players starts with the local seat and so differs between clients; sorting by seat id gives
    // the same list whoever sends it.
    std::sort(states.begin(), states.end(), [](const auto& a, const auto& b) { return a.seatId < b.seatId; });
    return states;
}

// The seats as the master holds them now: bots where players left, players where they came back.
void GameControllerMultiplayer::ApplySeatStates(const std::vector<Messages::SeatState>& states) {
    // Only seats whose holder differs from the master's list get a new controller. Unlike a live
    // swap this raises no seat events and does not start the bot's turn; RestoreSeatAction does
    // that, and it chooses by controller type, so the seats must be applied first.
    for (const auto& s : states) {
        PlayerOnline* seat = OnlineSeat(s.seatId);
        Seat* object = SeatObject(s.seatId);
        if (!seat || !object) continue;
        if (s.seatId == _humanPlayerID) {
            // Until the master gives the seat back, the player only watches: the seat weighs and
            // acts as the room sees it.
            seat->SetOnlineAvailability(s.online && !s.bot);
            // While a bot is listed for the seat it votes with weight 1; ReplaceAIWithPlayer sets
            // the local weight again when the seat is given back.
            seat->SetVoteWeight(s.bot ? 1 : LocalPlayerController::LOCAL_VOTE_WEIGHT);
            // The membership test keeps the id in the list once when the same update is applied
            // again.
            if (s.bot && !IsBotSeat(s.seatId)) _botSeats.push_back(s.seatId);
            if (!s.bot) std::erase(_botSeats, s.seatId);
            continue;
        }
        if (s.bot && !IsBotSeat(s.seatId)) {
            AiOnlineController* bot = SeatBot(s.seatId, *object);
            _botSeats.push_back(s.seatId);
            if (bot) bot->SetupPlayerInfo(SeatProfile{s.nickName, s.avatar});
        } else if (!s.bot && IsBotSeat(s.seatId)) {
            std::erase(_botSeats, s.seatId);
            PlayerController* generic = ReplaceController(s.seatId, std::make_unique<GenericOnlinePlayerController>(*this, *object));
            // The name and avatar come from the master's state, so they are right even if this
            // client does not see the player in the room yet.
            if (generic) generic->SetupPlayerInfo(SeatProfile{s.nickName, s.avatar});
        }
        // Needs both flags: a seat listed as online but held by a bot is unavailable, and so is a
        // player's seat marked offline.
        seat->SetOnlineAvailability(s.online && !s.bot);
    }
}

void GameControllerMultiplayer::RestoreSeatAction(int seatId, const SavedPlayerData& snapshot) {
    PlayerOnline* seat = OnlineSeat(seatId);
    if (!seat) return;
    // The snapshot goes into the seat before its controller is asked to continue, because the bot
    // is given no snapshot of its own.
    seat->UpdateData(snapshot);
    PlayerController* controller = ControllerOf(seatId);
    if (auto* local = dynamic_cast<LocalPlayerOnlineController*>(controller)) {
        // The player's own seat waits to be given back; meanwhile it only shows its timer.
        if (seat->IsOnline()) local->CheckPlayerTurn(snapshot);
    } else if (auto* generic = dynamic_cast<GenericOnlinePlayerController*>(controller)) {
        // A remote player's controller resumes the saved action, while the bot below looks at its
        // turn again.
        generic->CheckPlayerCurrentAction(snapshot);
    } else if (auto* bot = dynamic_cast<AiOnlineController*>(controller)) {
        bot->CheckPlayerTurn();
    }
}

void GameControllerMultiplayer::LeaveGame() {
    if (_uiGame) _uiGame->Dispose();
    Dispose();
    // Passes false, so the room is left without becoming inactive, unlike the overload with no
    // argument, which passes true.
    GoToPreviousScreen(false);
}

void GameControllerMultiplayer::GoToPreviousScreen() { GoToPreviousScreen(true); }

void GameControllerMultiplayer::GoToPreviousScreen(bool becomeInactive) {
    auto& network = _network.Network();
    // The callback is copied because the room is left asynchronously: the lambda holds its own
    // copy and does not touch this controller, which may be gone by then.
    auto left = onLeftMatch;
    if (!network.ServerControl().IsConnected() || !network.RoomControl().InRoom()) {
        // Without a connection or a room there is nothing to leave, so the callback runs at once
        // with false, for the main menu. After LeaveRoom it gets true, for the lobby.
        if (left) left(false);
        return;
    }
    network.RoomControl().LeaveRoom(becomeInactive, [left](bool) {
        if (left) left(true);
    });
}

void GameControllerMultiplayer::Dispose() {
    // Raised before the base is torn down, so a guarded step that fires during or after the
    // teardown does nothing.
    ++_epoch;
    GameController::Dispose();
    _botSeats.clear();
    _network.Dispose();
    // Settings that were not taken from the global ones leave those loaded.
    if (_multiplayerSettings.FromGlobal()) GameSettingsMultiplayer::Unload();
}

}  // namespace ZQ::Multiplayer
