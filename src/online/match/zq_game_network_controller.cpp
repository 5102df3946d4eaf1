/*
 * Links the running match to the room: it receives room events, turns them into typed records and
 * hands them to the handlers set on it. An event passes OnEventReceived, which may hold it while
 * the match is being fetched, then Deliver, which passes it to Dispatch and queues it if a handler
 * answers Later. The code also gathers ready reports until a step may go on, moves the master
 * role, gives leavers' seats to bots, and leads a dropped or paused client back: internet test,
 * reconnect, update request, rebuild. These paths share _phase. Initialize comes first; Dispose
 * undoes it.
 */
#include "online/match/zq_game_network_controller.h"

#include <algorithm>
#include <type_traits>

#include "ai/ai_profile.h"
#include "app/app_settings.h"
#include "app/player_profile.h"
#include "app/web_request.h"
#include "core/log.h"
#include "core/random.h"
#include "net/controller/matchmaking_control.h"
#include "net/controller/room_control.h"
#include "net/controller/server_control.h"
#include "online/match/game_controller_multiplayer.h"
#include "online/match/dealer_multiplayer.h"
#include "online/match/game_settings_multiplayer.h"
#include "online/match/online_table_ui.h"
#include "online/match/player_online.h"
#include "online/messages/zq_event_filter.h"
#include "online/messages/zq_events_code.h"
#include "online/messages/zq_events_keys.h"

namespace ZQ::Multiplayer {

using Core::Log;
using Messages::PlayerReady;
using Messages::ZQEventFilter;
using Norvane::Multiplayer::DisconnectCause;
using Norvane::Multiplayer::EventData;
using C = Messages::ZQEventsCode;

namespace {

// Ready reports of points long passed are dropped once the list grows past this.
constexpr std::size_t MAX_READY_REPORTS = 256;

// One try at reaching a web address. When no request could be started, Poll reports it as finished
// and Succeeded as false, so the caller's wait ends and the try counts as failed.
class WebInternetCheck : public IInternetCheck {
public:
    explicit WebInternetCheck(const std::string& url) : _request(App::WebRequest::Start(url, {}, 5.0f)) {}
    bool Poll() override { return !_request || _request->Poll(); }
    bool Succeeded() const override { return _request && _request->GetState() == App::WebRequest::State::Succeeded; }
    std::string Error() const override { return _request ? _request->Error() : std::string("no request"); }

private:
    std::unique_ptr<App::WebRequest> _request;
};

}  // namespace

ZQGameNetworkController::ZQGameNetworkController(NetworkController& network)
    : internetCheckUrl(App::AppSettings::Current().internetCheckUrl), _network(network) {}

// For the steps worth keeping in a match's story: the line goes to the log and, when one is set,
// to the journal too.
void ZQGameNetworkController::Note(const std::string& line) {
    Log::Info(line);
    if (journal) journal(line);
}

ZQGameNetworkController::~ZQGameNetworkController() { Dispose(); }

// Takes the room's team lists, starts listening and registers the load step, whose completion
// sends the game set-up. The subscription ids are overwritten here, so a second call needs a
// Dispose before it, or the earlier handlers could no longer be removed.
void ZQGameNetworkController::Initialize(int capacity, const Messages::RoomTeamListProp& roomTeamList) {
    roomCapacity = capacity;
    RoomTeamListProp = roomTeamList;
    PlayersReadyList.clear();
    _phase = UpdatePhase::Live;
    SubscribeEvents();
    auto& room = _network.RoomControl();
    _enteredSub = room.onPlayerEnteredRoom.Add([this](const RoomPlayer& p) { OnPlayerEnteredRoom(p); });
    _leftSub = room.onPlayerLeftRoom.Add([this](const RoomPlayer& p) { OnPlayerLeftRoom(p); });
    _masterSub = room.onMasterSwitched.Add([this](const RoomPlayer& p) { OnMasterSwitched(p); });
    _disconnectSub = _network.ServerControl().onDisconnectResultHandler.Add([this](DisconnectCause c) { OnServerDisconnected(c); });
    // From here on pauses and disconnects are acted on; both handlers return at once while this is
    // false.
    _initialized = true;
    RegisterReadyEvt(LOAD_STEP, [this] { PlayerGameIsLoaded(); });
}

// The same set-up for a client whose match already runs. Initialize has just registered the load
// step and queued a check for the next frame; clearing the callback and the step makes that check
// find nothing, so this client sends no game set-up of its own.
void ZQGameNetworkController::InitializeReturning(int capacity, const Messages::RoomTeamListProp& roomTeamList) {
    Initialize(capacity, roomTeamList);
    _returning = true;
    onEveryoneReadyCallback = nullptr;
    _readyStep.clear();
}

// Shows the popup first, then asks; closing the popup leaves the match, so the player is not bound
// to wait for the answer.
void ZQGameNetworkController::ComeBack() {
    Note("## Returning Player - Back in the room of a match under way, asking for it");
    if (_ui) _ui->ShowConnectionPopup("txt_game_connection_issue-title", "txt_game_connection_issue-updating-match", [this] { LeaveMatch("the player closed the connection popup"); });
    RequestForMatchUpdate();
}

void ZQGameNetworkController::SubscribeEvents() {
    // A nonzero id means the subscription stands. Pause and reconnect paths may both get here, and
    // a second handler would deliver the same event twice.
    if (_eventSub) return;
    _eventSub = _network.RoomControl().onEventCallback.Add([this](const EventData& e) { OnEventReceived(e); });
}

void ZQGameNetworkController::UnsubscribeEvents() {
    if (!_eventSub) return;
    _network.RoomControl().onEventCallback.Remove(_eventSub);
    _eventSub = 0;
}

// Only one step can be pending: a new registration replaces the step name and callback of the one
// before. Reports already received for the new step still count, as they are kept under their
// step's name.
void ZQGameNetworkController::RegisterReadyEvt(std::string step, std::function<void()> callback) {
    _readyStep = std::move(step);
    onEveryoneReadyCallback = std::move(callback);
    // Every report may already be in (the seats that still had to report went away); the test
    // runs on the next frame, never inside the step that registers.
    _routines.NextFrame([this] { CheckIfEveryoneIsReady(); });
}

void ZQGameNetworkController::OnSendMessagePlayerReady(int seatID) { OnSendMessagePlayerReady(seatID, _readyStep); }

// Names the step outright, so a report can be repeated for a known step; the shorter form reports
// for whichever step is pending now.
void ZQGameNetworkController::OnSendMessagePlayerReady(int seatID, const std::string& step) {
    Log::Infof("Dispatch Message Player Ready {}", seatID);
    SendToAll(C::EvtGamePlayerReady, Messages::ZQ_ReadyRequest{seatID, LocalUserId(), step});
}

// False as well when there is no room or the local player is not in its list, so callers need no
// check of their own.
bool ZQGameNetworkController::LocalPlayerIsMasterClient() const {
    const RoomPlayer* p = LocalRoomPlayer();
    return p && p->IsMasterClient;
}

const ZQGameNetworkController::RoomPlayer* ZQGameNetworkController::LocalRoomPlayer() const {
    const auto* room = CurrentRoom();
    if (!room) return nullptr;
    return room->GetPlayer(_network.Player().ActorNumber);
}

std::string ZQGameNetworkController::LocalUserId() const { return _network.Client().UserId(); }

const Norvane::Multiplayer::Room* ZQGameNetworkController::CurrentRoom() const { return _network.Client().CurrentRoom(); }

const ZQGameNetworkController::RoomPlayer* ZQGameNetworkController::FindRoomPlayer(const std::string& userId) const {
    const auto* room = CurrentRoom();
    return room ? ZQEventFilter::FindPlayerByUserId(*room, userId) : nullptr;
}

// A player can still be on the room's list and yet be inactive, that is, dropped with the place
// kept. Such a player is found by FindRoomPlayer but is not an active member.
bool ZQGameNetworkController::IsActiveMember(const std::string& userId) const {
    const RoomPlayer* p = FindRoomPlayer(userId);
    return p && !p->IsInactive;
}

// Decides by phase whether an event is handled now, kept for the replay, or dropped. An event
// whose sender is no longer in the room is dropped, since the handlers need to know who sent it.
void ZQGameNetworkController::OnEventReceived(const EventData& event) {
    if (!ZQEventFilter::Accept(event, CurrentRoom())) return;
    const auto* room = CurrentRoom();
    const RoomPlayer* sender = room ? room->GetPlayer(event.Sender) : nullptr;
    if (!sender) return;
    // A returning client keeps everything that comes while it waits for its update and rebuilds
    // from it, and handles it all in order afterwards. The master may or may not have seen an
    // event when it packed the update; one it had seen is refused on the replay (its decision is
    // no longer open, its card's proof is used), one it had not is applied.
    const bool masterBusiness = event.Code == C::EvtDealerPlayerJoiningAskForMatchUpdate ||
                                event.Code == C::EvtDealerNotifyMasterMatchUpdated;
    // An update passes when live or while one is awaited. During a rebuild it is dropped rather
    // than held, because replaying it afterwards would start another rebuild over the one just
    // done.
    const bool update = event.Code == C::EvtDealerServerSendMatchUpdate;
    if (_phase != UpdatePhase::Live && !masterBusiness && !(update && _phase == UpdatePhase::AwaitingUpdate)) {
        // Kept with its sender as it was on arrival: by the replay the sender may have left.
        if (!update) _heldEvents.push_back({event, *sender, Core::Scheduler::Main().Time(), Core::Scheduler::Main().RealTime()});
        return;
    }
    Deliver(event, *sender);
}

// Applies one event at once, past the phase check and the waiting queue, and tells what became of
// it: nothing when it is too early, true when the dealer's progress rose, false when it was
// refused or changed nothing. With progress 12 before and 13 after the answer is true; with 12 and
// 12 it is false.
std::optional<bool> ZQGameNetworkController::TakeUp(const EventData& event) {
    if (!ZQEventFilter::Accept(event, CurrentRoom())) return false;
    const RoomPlayer* sender = CurrentRoom()->GetPlayer(event.Sender);
    if (!sender) return false;
    // Looked up anew on both calls, since handling the event may change the game or its dealer;
    // without either, progress counts as 0.
    auto progress = [this] { return _game && _game->MultiplayerDealer() ? _game->MultiplayerDealer()->Progress() : 0; };
    const long long before = progress();
    if (Dispatch(event, *sender) == Arrival::Later) return std::nullopt;
    return progress() > before;
}

namespace {
// Events that never wait behind others: they do not depend on where the match is.
bool Unordered(std::uint8_t code) {
    return code == C::EvtGamePlayerReady || code == C::EvtPlayerSendSignal || code == C::EvtDealerPlayerJoiningAskForMatchUpdate ||
           code == C::EvtDealerNotifyMasterMatchUpdated || code == C::EvtDealerServerSendMatchUpdate || code == C::EvtGameSetup;
}
}  // namespace

// Keeps match events in order of arrival. One that its handler calls too early is queued and tried
// again each frame by RetryWaiting.
void ZQGameNetworkController::Deliver(const EventData& event, const RoomPlayer& sender) {
    if (Unordered(event.Code)) {
        // The result is ignored: an unordered event gets this one try and does not enter the
        // queue.
        Dispatch(event, sender);
        return;
    }
    // While anything waits, a new event goes behind it untried. If a new turn is waiting and a
    // card of that turn arrives, trying the card first would test it against the old turn.
    if (_waiting.empty() && Dispatch(event, sender) == Arrival::Handled) return;
    _waiting.push_back({event, sender, Core::Scheduler::Main().Time(), Core::Scheduler::Main().RealTime()});
    // One retry routine serves the whole queue; its id returns to 0 when the queue is empty, which
    // lets the next waiting event start another.
    if (!_retryRoutine) _retryRoutine = _routines.Start(RetryWaiting());
}

// Once a frame, the waiting events are handed on again in order, as far as this client has got.
Core::Routine ZQGameNetworkController::RetryWaiting() {
    while (!_waiting.empty()) {
        co_await Core::WaitFrame{};
        while (!_waiting.empty()) {
            // Only the front is tried. If it is still too early the pass ends there and the rest
            // stay behind it until the next frame; if it is handled, the next one gets its turn in
            // the same frame.
            Waiting& head = _waiting.front();
            if (Dispatch(head.event, head.sender) == Arrival::Later) {
                // An event past its limit is given up, so that one that can no longer apply does
                // not block those behind it for good.
                if (!CatchUpExpired(head.since, head.realSince)) break;
                Log::Warningf("Dropped event {} from {}: this client never reached the point it is for", head.event.Code, head.sender.NickName);
            }
            _waiting.pop_front();
        }
    }
    _retryRoutine = 0;
}

// Both limits must have passed. The game's clock may run faster than real time, and then its limit
// alone could end while messages are still on their way; the real-time limit holds the event for
// that span.
bool ZQGameNetworkController::CatchUpExpired(double since, double realSince) {
    const auto& clock = Core::Scheduler::Main();
    return clock.Time() - since >= CATCH_UP_LIMIT_SECONDS && clock.RealTime() - realSince >= CATCH_UP_REAL_SECONDS;
}

// Events that arrive from now until EndRebuild are held, apart from requests meant for the master
// and further updates.
void ZQGameNetworkController::BeginRebuild() { _phase = UpdatePhase::Rebuilding; }

// Goes live and replays what was held, in order of arrival, through Deliver, so a replayed event
// that is still too early waits like a fresh one.
void ZQGameNetworkController::EndRebuild() {
    _phase = UpdatePhase::Live;
    // Moved out before the loop, because a handler may start a new wait and events are then added
    // to _heldEvents while this list is being walked.
    auto held = std::move(_heldEvents);
    _heldEvents.clear();
    _replayingHeld = true;
    for (const auto& h : held) {
        // With five events held, if the second one's handler starts waiting for an update again,
        // the third to fifth are put back in their order for the next replay.
        if (_phase != UpdatePhase::Live) {
            _heldEvents.push_back(h);  // a handler started waiting again: keep the rest
            continue;
        }
        Deliver(h.event, h.sender);
    }
    _replayingHeld = false;
}

// Tries the three groups of codes in turn: players, dealer, then timeouts and the deck. A code
// that none of them knows ends as Handled, so it does not sit in the queue.
Arrival ZQGameNetworkController::Dispatch(const EventData& event, const RoomPlayer& sender) {
    if (DispatchPlayerEvents(event, sender)) return Arrival::Handled;
    if (auto dealt = DispatchDealerEvents(event, sender)) return *dealt;
    return DispatchTimeouts(event, sender);
}

namespace {

template <typename Record>
std::optional<Received<Record>> Read(const EventData& e, const char* key, const Norvane::Multiplayer::Player& sender) {
    // A record that cannot be read is logged and dropped; the match goes on without it.
    auto record = Messages::ReadEventRecord<Record>(e, key);
    if (!record) {
        Log::Warningf("Dropped event {}: its content is not a {} record", e.Code, key);
        return std::nullopt;
    }
    // The master flag is the one in the sender passed in. For a held or waiting event that is the
    // copy made on arrival, so a master's order still counts as such after the role has moved on.
    return Received<Record>{std::move(*record), sender, sender.IsMasterClient};
}

// Reads the record under the key that belongs to the event's code and passes it to the slot. No
// route, an unreadable record or an empty slot all count as Handled, so none of them makes the
// event wait.
template <typename Record, typename Slot>
Arrival Hand(const EventData& e, const Norvane::Multiplayer::Player& sender, const Slot& slot) {
    auto route = Messages::RouteOf(e.Code);
    if (!route) return Arrival::Handled;
    auto r = Read<Record>(e, route->contentKey, sender);
    if (!r || !slot) return Arrival::Handled;
    // A slot may return an Arrival, and can then ask for a later try, or return something else or
    // nothing, and its event is done after one call. The choice is made at compile time from the
    // slot's type.
    if constexpr (std::is_same_v<decltype(slot(*r)), Arrival>) return slot(*r);
    else {
        slot(*r);
        return Arrival::Handled;
    }
}

}  // namespace

// True means the code belongs to this group, even if its content was dropped; false sends Dispatch
// on to the next group.
bool ZQGameNetworkController::DispatchPlayerEvents(const EventData& e, const RoomPlayer& sender) {
    namespace M = Messages;
    switch (e.Code) {
        case C::EvtGamePlayerReady: {
            auto r = Read<M::ZQ_ReadyRequest>(e, M::ZQEventsKeys::KeyGamePlayerReady, sender);
            if (r) ReceiveMessagePlayerIsReady(*r);
            return true;
        }
        case C::EvtGameSetup: {
            auto lists = M::ReadEventRecord<M::RoomTeamListProp>(e, M::ZQEventsKeys::KeyGameSetup_Players);
            if (!lists) return true;
            // The lists are the room's own (its master keeps them); a client sending others is not believed.
            if (!(*lists == RoomTeamListProp)) {
                Log::Warningf("Dropped a game set-up from {}: its team lists are not the room's", sender.NickName);
                return true;
            }
            if (onGameSetupCallback) {
                // Moved out and cleared before the call, so the set-up runs once although several
                // clients may send it, and a callback set during the call is not wiped afterwards.
                auto setup = std::move(onGameSetupCallback);
                onGameSetupCallback = nullptr;
                setup(*lists);
            }
            return true;
        }
        case C::EvtBotReplacePlayer: Hand<M::ZQ_BotSetupRequest>(e, sender, onSetupBotCallback); return true;
        case C::EvtPlayerReplaceBot: Hand<M::ZQ_PlayerReplaceBotRequest>(e, sender, onReplaceBotCallback); return true;
        case C::EvtPlayerIsAway: Hand<M::ZQ_PlayerIsAwayRequest>(e, sender, OnPlayerIsAwayCallback); return true;
        case C::EvtPlayerSendSignal: Hand<M::ZQ_PlayerSignalsRequest>(e, sender, onSignalReceivedCallback); return true;
        default: return false;
    }
}

// An empty result means the code is not a dealer event, which differs from Later: that one is the
// dealer's, but too early.
std::optional<Arrival> ZQGameNetworkController::DispatchDealerEvents(const EventData& e, const RoomPlayer& sender) {
    namespace M = Messages;
    switch (e.Code) {
        case C::EvtDealerPlayerJoiningAskForMatchUpdate:
            return Hand<M::ZQ_DealerAskForMatchUpdateRequest>(e, sender, onDealerAskForMatchUpdateCallback);
        case C::EvtDealerServerSendMatchUpdate:
            return Hand<M::ZQ_DealerSendMatchUpdateRequest>(e, sender, onDealerReceiveMatchUpdateCallback);
        case C::EvtDealerNotifyMasterMatchUpdated: return Hand<M::ZQ_DealerAskForMatchUpdateRequest>(e, sender, onMatchUpdatedCallback);
        case C::EvtDealerNewSet: return Hand<M::ZQ_DealerStartNewSetMessageRequest>(e, sender, onDealerStartNewSetCallback);
        case C::EvtDealerNewTurn: return Hand<M::ZQ_DealerStartTurnMessageRequest>(e, sender, onDealerStartNewTurnCallback);
        case C::EvtDealerPlayerUseCard: return Hand<M::ZQ_DealerPlayerUseCardRequest>(e, sender, onDealerPlayerUseCardCallback);
        case C::EvtDealerPlayerHandOf11Response:
            return Hand<M::ZQ_DealerPlayerHandOfElevenRequest>(e, sender, onDealerPlayerHandOf11Callback);
        case C::EvtDealerPlayerSkipTurn: return Hand<M::ZQ_DealerPlayerSkipTurnRequest>(e, sender, onDealerPlayerSkipTurnCallback);
        case C::EvtDealerPlayerAskTruco: return Hand<M::ZQ_DealerPlayerAskTrucoRequest>(e, sender, onDealerPlayerAskTrucoCallback);
        case C::EvtDealerPlayerTrucoChallengeResponse:
            return Hand<M::ZQ_DealerPlayerTrucoChallengeRequest>(e, sender, onDealerPlayerTrucoResponseCallback);
        default: return std::nullopt;
    }
}

// The three kinds of timeout carry the same record type, so it is the event's code that picks the
// handler. As the last group it answers Handled for an unknown code.
Arrival ZQGameNetworkController::DispatchTimeouts(const EventData& e, const RoomPlayer& sender) {
    using Timeout = Messages::ZQ_DealerPlayerTimeoutRequest;
    switch (e.Code) {
        case C::EvtDealerPlayerMoveTimeout: return Hand<Timeout>(e, sender, onDealerPlayerTimeoutCallback);
        case C::EvtDealerPlayerTrucoChallengeTimeout: return Hand<Timeout>(e, sender, onDealerPlayerTrucoChallengeTimeoutCallback);
        case C::EvtDealerPlayerHandOf11ChallengeTimeout: return Hand<Timeout>(e, sender, onDealerPlayerHandOf11ChallengeTimeoutCallback);
        case C::EvtDealerRevealDeck: return Hand<Messages::ZQ_DealerRevealDeckRequest>(e, sender, onDealerRevealDeckCallback);
        default: return Arrival::Handled;
    }
}

void ZQGameNetworkController::ReceiveMessagePlayerIsReady(const ZQ_ReadyResponse& response) {
    // The user id is the sender's, not one read from the record. Seat, user and step together
    // identify a report, so a repeated one is not stored twice.
    const PlayerReady entry{response.record.seatID, response.sender.UserId, response.record.step};
    if (std::find(PlayersReadyList.begin(), PlayersReadyList.end(), entry) == PlayersReadyList.end()) {
        Log::Infof("ReceiveMessagePlayerIsReady - Player {} {}", response.sender.NickName, response.sender.UserId);
        PlayersReadyList.push_back(entry);
        // The 257th entry pushes out the oldest, so the list stays at 256.
        if (PlayersReadyList.size() > MAX_READY_REPORTS) PlayersReadyList.erase(PlayersReadyList.begin());
    }
    // Checked after a repeated report too: who is expected may have changed since the first one
    // came.
    CheckIfEveryoneIsReady();
}

// Every expected seat must have reported for the current point; extra reports (an away player's
// last one, a late one of an earlier point) neither count nor stall it.
void ZQGameNetworkController::CheckIfEveryoneIsReady() {
    if (!onEveryoneReadyCallback) return;
    auto reported = [&](int seatId, const std::string& userId) {
        return std::any_of(PlayersReadyList.begin(), PlayersReadyList.end(), [&](const PlayerReady& r) {
            // A negative seat matches a report for any seat; it is used before the match is
            // seated, when only the user is known.
            return r.netUserID == userId && r.step == _readyStep && (seatId < 0 || r.seatID == seatId);
        });
    };
    int expected = 0;
    int ready = 0;
    // Once there are seats, those present are counted, so a bot's or an away player's seat is not
    // waited for. Before that, the room's active players are. With four seats and one away, three
    // matching reports are enough.
    const bool seated = _game && !_game->Players().empty();
    if (seated) {
        for (Player* p : _game->Players()) {
            // The cast is unchecked: the seats of this game must be PlayerOnline objects.
            auto* seat = static_cast<PlayerOnline*>(p);
            if (!seat->IsOnline()) continue;
            ++expected;
            if (reported(seat->SeatId(), seat->OnlineUserID)) ++ready;
        }
    } else if (const auto* room = CurrentRoom()) {
        for (const auto& [actor, player] : room->Players) {
            if (player.IsInactive) continue;
            ++expected;
            if (reported(-1, player.UserId)) ++ready;
        }
    }
    Log::Infof("Total of active players is {} and we have {} ready players", expected, ready);
    // Without the second test an empty room would pass, with 0 ready of 0 expected.
    if (ready != expected || expected == 0) return;
    Log::Info("Everyone Ready");
    // Taken out before it is called, because the callback may register the next step, and clearing
    // the member afterwards would lose that one.
    auto callback = std::move(onEveryoneReadyCallback);
    onEveryoneReadyCallback = nullptr;
    const std::string done = _readyStep;
    // Only the finished step's reports go. A faster client may already have reported for a later
    // step, and that report must still be there when this client registers it.
    std::erase_if(PlayersReadyList, [&](const PlayerReady& r) { return r.step == done; });
    callback();
}

// Runs when the load step is complete. Other clients may send the same set-up; a receiver acts on
// the first it accepts.
void ZQGameNetworkController::PlayerGameIsLoaded() {
    Log::Info("Game Is Ready To Start");
    SendToAll(C::EvtGameSetup, RoomTeamListProp);
}

// Starts a new wait for the match, or restarts one that is running, as when the master changes
// meanwhile.
void ZQGameNetworkController::RequestForMatchUpdate() {
    Note("Asking for the match");
    // A wait that is only restarted keeps what it learned of its peers, so nobody has to be heard
    // from or timed again; a fresh wait begins with empty lists.
    if (_phase != UpdatePhase::AwaitingUpdate) {
        _heardFrom.clear();
        _presentSince.clear();
    }
    // Set before the routine starts, since its loop runs only in this phase. Held events are
    // dropped: the match now asked for will be newer than they are.
    _phase = UpdatePhase::AwaitingUpdate;
    _heldEvents.clear();
    // What waited for this client's old match means nothing to the match it will get.
    _waiting.clear();
    if (_updateRequestRoutine) _routines.Stop(_updateRequestRoutine);
    _updateRequestRoutine = _routines.Start(UpdateRequestRoutine());
}

// Asks, and asks again while no update came (the master may have changed or dropped meanwhile).
// A client that came back as the master has nobody to ask: it waits, as long as a player with the
// seat may still come back, for one whose match went further (see the dealer's update requests),
// and then goes on from its own.
Core::Routine ZQGameNetworkController::UpdateRequestRoutine() {
    // Waits for an answer through the server are counted in real time: however fast the game's
    // clock runs, a message takes as long as the network takes, and the server keeps a dropped
    // player's place for a span of real time.
    const double realStarted = Core::Scheduler::Main().RealTime();
    // The role is looked at again on every pass, so a client that becomes the master while
    // waiting, or stops being it, changes to the other way of waiting.
    while (_phase == UpdatePhase::AwaitingUpdate) {
        if (LocalPlayerIsMasterClient()) {
            // The role is on its way to a player with a newer match: wait for the switch.
            if (_handingOverSince >= 0 && Core::Scheduler::Main().RealTime() - _handingOverSince < UPDATE_RETRY_SECONDS) {
                co_await Core::WaitSeconds{0.25f};
                continue;
            }
            _handingOverSince = -1;
            // A player who is here and never asked was never away: its match is the room's, and
            // it is the one to lead.
            if (const RoomPlayer* live = PresentPeerNotHeardFrom(realStarted)) {
                Note("Player " + live->NickName + " stayed in the match: it becomes the master");
                HandMasterTo(*live);
                continue;
            }
            // As the master, the wait ends when no seat's owner is left to hear from, or at the
            // time limit; this client's own match then becomes the one that goes on.
            if (!PeersToHearFrom() || Core::Scheduler::Main().RealTime() - realStarted >= INTERNET_TEST_LIMIT_SECONDS) {
                // Cleared first, because ResumeOwnState stops the routine with this id, and that
                // would be the one now running.
                _updateRequestRoutine = 0;
                ResumeOwnState();
                co_return;
            }
            co_await Core::WaitSeconds{0.5f};
            continue;
        }
        if (Core::Scheduler::Main().RealTime() - realStarted >= INTERNET_TEST_LIMIT_SECONDS) break;
        Messages::ZQ_DealerAskForMatchUpdateRequest request{LocalUserId(), 0};
        // Tells the master how far this client's own match got; without a game or dealer it is 0.
        request.progress = _game && _game->MultiplayerDealer() ? _game->MultiplayerDealer()->Progress() : 0;
        SendToMaster(C::EvtDealerPlayerJoiningAskForMatchUpdate, request);
        co_await Core::WaitRealSeconds{UPDATE_RETRY_SECONDS};
    }
    _updateRequestRoutine = 0;
    // The loop also ends when an update came or the player left, and both change the phase; only a
    // wait still open here has failed.
    if (_phase == UpdatePhase::AwaitingUpdate) LeaveMatch("no match update came from the master");
}

bool ZQGameNetworkController::SeatIsOnline(const std::string& userId) const {
    if (!_game) return false;
    PlayerOnline* seat = _game->SeatOfUser(userId);
    return seat && seat->IsOnline();
}

// Hands the role to the first other player who is active and whose seat is online. A seat held by
// a bot or an away player does not qualify, and before there is a game nobody does. If none is
// found the role stays where it is.
void ZQGameNetworkController::SetNewMaster() {
    const auto* room = CurrentRoom();
    if (room) {
        for (const auto& [actor, player] : room->Players) {
            if (player.IsLocal || actor == _network.Player().ActorNumber || player.IsInactive || !SeatIsOnline(player.UserId)) continue;
            Note(fmt::format("Player {} will be the new master of the room", player.NickName));
            _network.RoomControl().SetPlayerAsNewMaster(player);
            return;
        }
    }
    Note("No available players to be new Master");
}

void ZQGameNetworkController::OnPlayerEnteredRoom(const RoomPlayer& player) { Note(fmt::format("Player {} Entered Room", player.NickName)); }

void ZQGameNetworkController::HandMasterTo(const RoomPlayer& player) {
    // Noted before the request, so the waiting loop knows a switch is under way; OnMasterSwitched
    // clears it.
    _handingOverSince = Core::Scheduler::Main().RealTime();
    _network.RoomControl().SetPlayerAsNewMaster(player);
}

void ZQGameNetworkController::OnMasterSwitched(const RoomPlayer& player) {
    Note(fmt::format("Player {} is now the owner of the room", player.NickName));
    _handingOverSince = -1;
    // Waiting for the match: ask the new master at once (the old one may never answer), or, being
    // it, see whether anyone present can tell what happened.
    if (_phase == UpdatePhase::AwaitingUpdate) {
        RequestForMatchUpdate();
        return;
    }
    // The new master answers for what its predecessor left: the pending step, a turn it cannot
    // continue, and leavers no bot has replaced yet.
    if (LocalPlayerIsMasterClient() && _phase == UpdatePhase::Live) TakeUpMasterDuties();
}

// Does nothing before the game has started. The pending step is taken up first, then bots for
// leavers, then this client's own seat.
void ZQGameNetworkController::TakeUpMasterDuties() {
    if (!ActingMaster() || !_game || !_game->GameStarted()) return;
    if (onBecameMaster) onBecameMaster();
    ReplaceBotForLeavers();
    // Its own seat may still be a bot's: it came back and was to be given the seat by a master
    // that has gone since. The master's word gives it back, and this client is the master now.
    const int own = _game->LocalPlayerSeatId();
    if (_game->IsBotSeat(own)) {
        Note("The master takes its own seat back from the bot");
        SendToAll(C::EvtPlayerReplaceBot, Messages::ZQ_PlayerReplaceBotRequest{own, LocalUserId()});
    }
}

// Finds a seat's owner who is in the room, active and has not been heard from during the grace
// time. The first look only notes the time: a peer first seen at second 100 is returned once the
// clock shows 100 plus the grace time.
const ZQGameNetworkController::RoomPlayer* ZQGameNetworkController::PresentPeerNotHeardFrom(double waitStarted) {
    if (!_game) return nullptr;
    const double now = Core::Scheduler::Main().RealTime();
    for (Player* p : _game->Players()) {
        auto* seat = static_cast<PlayerOnline*>(p);
        if (seat->SeatId() == _game->LocalPlayerSeatId()) continue;
        const RoomPlayer* owner = FindRoomPlayer(seat->OnlineUserID);
        if (!owner || owner->IsInactive) continue;
        if (std::find(_heardFrom.begin(), _heardFrom.end(), seat->OnlineUserID) != _heardFrom.end()) continue;
        // A player just back asks at once; one that stays silent this long stayed.
        auto seen = _presentSince.try_emplace(seat->OnlineUserID, std::max(now, waitStarted)).first->second;
        if (now - seen >= LIVE_PEER_GRACE_SECONDS) return owner;
    }
    return nullptr;
}

// Inactive owners count here, unlike in PresentPeerNotHeardFrom: they are absent now but may still
// return with a newer match. Only an owner no longer on the room's list is given up.
bool ZQGameNetworkController::PeersToHearFrom() const {
    if (!_game) return false;
    for (Player* p : _game->Players()) {
        auto* seat = static_cast<PlayerOnline*>(p);
        if (seat->SeatId() == _game->LocalPlayerSeatId()) continue;
        if (!FindRoomPlayer(seat->OnlineUserID)) continue;  // gone for good
        if (std::find(_heardFrom.begin(), _heardFrom.end(), seat->OnlineUserID) == _heardFrom.end()) return true;
    }
    return false;
}

// Ends the wait without an update. The controls come back first, then held events are replayed,
// the pending ready report is sent again, and last come the master's duties, which need the live
// phase to have returned.
void ZQGameNetworkController::ResumeOwnState() {
    if (_phase == UpdatePhase::Live) return;
    Note("## Returning Player - Nobody here has a newer match; going on from this one");
    if (_updateRequestRoutine) _routines.Stop(_updateRequestRoutine);
    _updateRequestRoutine = 0;
    if (_ui) {
        _ui->HideConnectionPopup();
        _ui->SetLocalControlsActive(true);
        _ui->SetChatButton(true, true);
    }
    EndRebuild();
    // A report sent just before the drop may never have reached the room.
    if (onEveryoneReadyCallback && _game) OnSendMessagePlayerReady(_game->LocalPlayerSeatId(), _readyStep);
    TakeUpMasterDuties();
}

// A player gone before the match is seated leaves its seat to a bot as soon as it is: the match
// never waits for a seat nobody will play.
void ZQGameNetworkController::OnPlayerLeftRoom(const RoomPlayer& player) {
    Note(fmt::format("Player {} Left Room", player.NickName));
    // Only the acting master gives out bots; if several clients did, one seat could get several
    // requests.
    if (ActingMaster()) ReplaceBotForLeavers();
}

// Every seat whose player is no longer an active member, and that no bot holds yet, gets one.
void ZQGameNetworkController::ReplaceBotForLeavers() {
    if (!_game || !ActingMaster()) return;
    for (Player* p : _game->Players()) {
        auto* seat = static_cast<PlayerOnline*>(p);
        if (_game->IsBotSeat(seat->SeatId()) || IsActiveMember(seat->OnlineUserID)) continue;
        // The local seat is left out; TakeUpMasterDuties deals with it by taking it back from a
        // bot.
        if (seat->SeatId() == _game->LocalPlayerSeatId()) continue;
        const int n = Core::Random::Range(0, 2);
        const AIProfile* bot = AIProfile::Load(n);
        Messages::ZQ_BotSetupRequest request;
        request.playerToReplace = seat->SeatId();
        // When no bot profile loads, a plain name and the default avatar stand in, so the seat is
        // still filled.
        request.profile = QuilloTruco::Data::PlayerProfile(0, bot ? bot->GetName() : std::string("Bot"),
                                                            bot ? bot->GetSpt() : std::string(GameControllerMultiplayer::DEFAULT_AVATAR));
        Log::Infof("A bot takes the seat {} of the player who left", seat->SeatId());
        SendToAll(C::EvtBotReplacePlayer, request);
    }
}

// Stops the internet test and the reconnect, so that only one way back runs at a time. The update
// request has an id of its own and goes on.
void ZQGameNetworkController::StopSequences() {
    if (testInternetRoutine) _routines.Stop(testInternetRoutine);
    if (reconnectingRoutine) _routines.Stop(reconnectingRoutine);
    testInternetRoutine = reconnectingRoutine = 0;
}

// Used while this client's view of the match may be out of date; ResumeOwnState turns the controls
// on again.
void ZQGameNetworkController::PutAwayLocalControls() {
    if (_ui) {
        _ui->SetChatButton(true, false);
        _ui->SetLocalControlsActive(false);
    }
}

void ZQGameNetworkController::OnApplicationPause(bool paused) {
    if (!_initialized) return;
    if (!paused) {
        // Resuming takes the same way as a lost connection: the match went on during the pause, so
        // its state has to be fetched even if the connection held.
        StartReconnecting();
        return;
    }
    StopSequences();
    // The order matters: the role is passed on and the others are told while the connection is
    // still in use, and only then does this client stop listening. Without a game the seat is sent
    // as -1.
    if (LocalPlayerIsMasterClient()) SetNewMaster();
    PutAwayLocalControls();
    const int seat = _game ? _game->LocalPlayerSeatId() : -1;
    SendToAll(C::EvtPlayerIsAway, Messages::ZQ_PlayerIsAwayRequest{seat, LocalUserId()});
    UnsubscribeEvents();
}

void ZQGameNetworkController::OnServerDisconnected(DisconnectCause cause) {
    // A disconnect this client asked for itself needs no way back.
    if (!_initialized || cause == DisconnectCause::DisconnectByClientLogic) return;
    // Only these three causes, a fault or a timeout on either side, are treated as a lost network;
    // the rest mean the server ended the connection.
    if (cause != DisconnectCause::Exception && cause != DisconnectCause::ServerTimeout && cause != DisconnectCause::ClientTimeout)
        return ServerEndedConnection();
    Note("Server disconnected will test internet connection to try reconnect");
    // Events heard between here and the rejoin would be applied to a match with gaps, so listening
    // stops until the return is under way.
    UnsubscribeEvents();
    PutAwayLocalControls();
    StopSequences();
    testInternetRoutine = _routines.Start(TestInternetConnection());
    if (_ui) _ui->ShowConnectionPopup("txt_game_connection_issue-title", "txt_game_connection_issue-message", [this] { LeaveMatch("the player closed the connection popup"); });
}

// The server itself closed the connection (it is stopping, or it would not keep this client):
// there is nothing to come back to, so the player is told why and leaves.
void ZQGameNetworkController::ServerEndedConnection() {
    const std::string reason = _network.Client().LastByeReason();
    Note("The server ended the connection: " + (reason.empty() ? std::string("no reason given") : reason));
    UnsubscribeEvents();
    PutAwayLocalControls();
    StopSequences();
    const char* body = reason == "shutdown" ? "txt_game_connection_server-stopped" : "txt_game_connection_closed";
    // With no table there is no popup to close, so the match is left at once; otherwise it is left
    // when the player closes it.
    if (!_ui) return LeaveMatch("the server ended the connection");
    _ui->ShowConnectionPopup("txt_game_connection_issue-title", body, [this] { LeaveMatch("the server ended the connection"); });
}

// Repeats the check until one succeeds, then goes on to the reconnect. A check set from outside
// replaces the web request.
Core::Routine ZQGameNetworkController::TestInternetConnection() {
    Log::Info("Testing internet connection");
    const double started = Core::Scheduler::Main().RealTime();
    for (;;) {
        std::unique_ptr<IInternetCheck> check = internetCheck ? internetCheck() : std::make_unique<WebInternetCheck>(internetCheckUrl);
        while (check && !check->Poll()) co_await Core::WaitFrame{};
        if (check && check->Succeeded()) break;
        Log::Warning("Internet connection failed. Error: " + (check ? check->Error() : std::string("no check")));
        // Tested only after a failed try, so a check in progress is finished first, and the wait
        // may run somewhat past the limit.
        if (Core::Scheduler::Main().RealTime() - started >= INTERNET_TEST_LIMIT_SECONDS) {
            // The id is cleared before the match is left, since leaving may stop routines by id
            // and this one is still running.
            testInternetRoutine = 0;
            LeaveMatch("the internet did not come back in time");
            co_return;
        }
        co_await Core::WaitSeconds{INTERNET_RETRY_SECONDS};
    }
    Note("Internet connection is available!");
    if (_ui) _ui->HideConnectionPopup();
    // Must come before StartReconnecting, whose StopSequences would otherwise stop this very
    // routine.
    testInternetRoutine = 0;
    StartReconnecting();
}

void ZQGameNetworkController::StartReconnecting() {
    StopSequences();
    reconnectingRoutine = _routines.Start(RoutineReconnect());
}

// Two ways back. If the connection and the room held, as after a short pause, only the match is
// fetched again. Otherwise the old connection must be closed before the client reconnects and
// rejoins, and OnRejoinResult goes on from there.
Core::Routine ZQGameNetworkController::RoutineReconnect() {
    auto& server = _network.ServerControl();
    Log::Infof("## Returning Player - Starting reconnecting routine - {}", Norvane::Multiplayer::ToString(_network.State()));
    if (_ui) _ui->ShowConnectionPopup("txt_game_connection_issue-title", "txt_game_connection_issue-updating-match", [this] { LeaveMatch("the player closed the connection popup"); });
    co_await Core::WaitFrame{};
    if (server.IsConnectedAndReady() && _network.RoomControl().InRoom()) {
        Note("## Returning Player - Is connected but out of date, Refreshing...");
        if (LocalPlayerIsMasterClient()) {
            // A master has nobody to ask for the match, so the role is offered to a player who
            // stayed, with half a second for the switch to arrive.
            SetNewMaster();
            co_await Core::WaitSeconds{0.5f};
        }
        co_await Core::WaitFrame{};
        reconnectingRoutine = 0;
        // Listening starts before the request goes out, so the answer cannot be missed.
        SubscribeEvents();
        RequestForMatchUpdate();
        co_return;
    }
    const double started = Core::Scheduler::Main().RealTime();
    // A new connection is started only from the disconnected state. Past the limit the old one is
    // dropped from this side instead of waiting for it to close.
    while (_network.State() != Norvane::Multiplayer::ClientState::Disconnected) {
        if (Core::Scheduler::Main().RealTime() - started >= DISCONNECT_WAIT_LIMIT_SECONDS) {
            Log::Warning("## Returning Player - The old connection would not close; dropping it");
            _network.Client().Disconnect(DisconnectCause::Exception);
        }
        co_await Core::WaitFrame{};
    }
    Note("## Returning Player - Player is disconnected, trying to reconnect again");
    reconnectingRoutine = 0;
    if (server.ReconnectToServerAndRoom()) {
        Log::Info("## Returning Player - Trying to return to room");
        _network.MatchmakingControl().Setup();
        // The rejoin ends later, through this callback; the routine itself is finished by then.
        _network.MatchmakingControl().onJoinRoomCallback = [this](bool ok) { OnRejoinResult(ok); };
    } else {
        Log::Info("## Returning Player - Fail to return to room - returning to Lobby");
        if (_ui) _ui->HideConnectionPopup();
        LeaveMatch("the room cannot be rejoined");
    }
}

// A refusal ends the match for this client. On success it steps down as master if it still has the
// role, listens again and asks for the match.
void ZQGameNetworkController::OnRejoinResult(bool ok) {
    if (!ok) {
        Log::Info("## Returning Player - Fail to Join room - returning to Lobby");
        if (_ui) _ui->HideConnectionPopup();
        LeaveMatch("the room refused the rejoin");
        return;
    }
    Note("## Returning Player - Success in return to room");
    if (LocalPlayerIsMasterClient()) SetNewMaster();
    SubscribeEvents();
    RequestForMatchUpdate();
}

void ZQGameNetworkController::LeaveMatch(const char* why) {
    Log::Warningf("Leaving the match: {}", why);
    if (journal) journal(std::string("Leaving the match: ") + why);
    // Ends a wait for an update as well: its loop sees the phase change and stops without leaving
    // a second time.
    _phase = UpdatePhase::Live;
    if (onLeaveMatch) {
        // A copy is called, because leaving may lead to Dispose, which clears onLeaveMatch while
        // it would still be running.
        auto leave = onLeaveMatch;
        leave();
    }
}

void ZQGameNetworkController::Dispose() {
    // Routines are stopped first, so none resumes after the game and table pointers below are
    // cleared.
    _routines.StopAll();
    testInternetRoutine = reconnectingRoutine = _updateRequestRoutine = 0;
    // May be called twice, as the destructor calls it too: the subscriptions are removed only if
    // Initialize made them.
    if (_initialized) {
        UnsubscribeEvents();
        auto& room = _network.RoomControl();
        room.onPlayerEnteredRoom.Remove(_enteredSub);
        room.onPlayerLeftRoom.Remove(_leftSub);
        room.onMasterSwitched.Remove(_masterSub);
        _network.ServerControl().onDisconnectResultHandler.Remove(_disconnectSub);
        _enteredSub = _leftSub = _masterSub = _disconnectSub = 0;
    }
    _initialized = false;
    _returning = false;
    _heldEvents.clear();
    _waiting.clear();
    // StopAll has ended the retry routine; a leftover id would keep Deliver from starting a new
    // one after the next Initialize.
    _retryRoutine = 0;
    // The callbacks may hold on to objects of the finished match, so they are dropped with it and
    // must be set again for another.
    onGameSetupCallback = nullptr;
    onEveryoneReadyCallback = nullptr;
    OnPlayerIsAwayCallback = nullptr;
    onSetupBotCallback = nullptr;
    onReplaceBotCallback = nullptr;
    onMatchUpdatedCallback = nullptr;
    onSignalReceivedCallback = nullptr;
    onDealerStartNewSetCallback = nullptr;
    onDealerStartNewTurnCallback = nullptr;
    onDealerPlayerUseCardCallback = nullptr;
    onDealerPlayerHandOf11Callback = nullptr;
    onDealerPlayerSkipTurnCallback = nullptr;
    onDealerPlayerAskTrucoCallback = nullptr;
    onDealerPlayerTrucoResponseCallback = nullptr;
    onDealerAskForMatchUpdateCallback = nullptr;
    onDealerReceiveMatchUpdateCallback = nullptr;
    onDealerPlayerTimeoutCallback = nullptr;
    onDealerPlayerTrucoChallengeTimeoutCallback = nullptr;
    onDealerPlayerHandOf11ChallengeTimeoutCallback = nullptr;
    onDealerRevealDeckCallback = nullptr;
    onLeaveMatch = nullptr;
    onBecameMaster = nullptr;
    _game = nullptr;
    _ui = nullptr;
}

}  // namespace ZQ::Multiplayer
