// The online match's switchboard, one per client: it receives every custom event of the room,
// parses the records and hands each to the one listener registered for it (the multiplayer dealer,
// the multiplayer game controller, the table screen); it keeps the ready reports and fires the
// single everyone-ready listener when every expected seat has reported for the current
// synchronisation point; and it reacts to players leaving, the application pausing and resuming and
// the connection dropping (internet test, reconnection, rejoin, match update), every wait bounded.
//
// The room screen creates it when the start event arrives and calls Initialize (see
// online_match_launcher.h); it lives until the match is left.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/json_fwd.h"
#include "core/routines.h"
#include "net/controller/network_controller.h"
#include "online/match/zq_responses.h"
#include "online/messages/player_ready.h"
#include "online/messages/zq_event_envelope.h"
#include "online/messages/zq_event_routes.h"

namespace ZQ::Multiplayer {

class GameControllerMultiplayer;
class IOnlineTableUI;
class PlayerOnline;

// One look at whether the internet is reachable; polled once per frame until it has finished.
class IInternetCheck {
public:
    virtual ~IInternetCheck() = default;
    virtual bool Poll() = 0;  // true once finished
    virtual bool Succeeded() const = 0;
    virtual std::string Error() const = 0;
};

class ZQGameNetworkController {
public:
    using NetworkController = Norvane::Multiplayer::NetworkController;
    using RoomPlayer = Norvane::Multiplayer::Player;
    using InternetCheckFactory = std::function<std::unique_ptr<IInternetCheck>()>;

    // A player who drops may come back within this time (the room's player time-to-live).
    static constexpr int PLAYER_TTL_MS = 120000;
    // The internet test tries once a second, for as long as a dropped player could still rejoin
    // (the server keeps the place that long in real time, whatever the game's clock does).
    static constexpr float INTERNET_RETRY_SECONDS = 1.0f;
    static constexpr float INTERNET_TEST_LIMIT_SECONDS = PLAYER_TTL_MS / 1000.0f;
    // How long (real seconds) a stale connection may take to close before the client gives up on it.
    static constexpr float DISCONNECT_WAIT_LIMIT_SECONDS = 10.0f;
    // A returning client asks for its match update again this often (real seconds), for as long
    // as a dropped player's place is kept (the same bound as the internet test), then leaves; a
    // client rebuilt from an update asks this many times to be given its seat back.
    static constexpr float UPDATE_RETRY_SECONDS = 5.0f;
    static constexpr int UPDATE_ATTEMPTS = 6;
    // A returning master takes a player in the room who has not asked it for the match within
    // this time (real seconds: an answer through the server) for one who never left; it waits as
    // long for the role to reach a player it hands it to.
    static constexpr float LIVE_PEER_GRACE_SECONDS = 5.0f;
    static constexpr const char* LOAD_STEP = "load";
    // An event this client has still not caught up with after this long is given up: this long by
    // the game's clock, and at least CATCH_UP_REAL_SECONDS in real time (the match moves on both, its
    // steps by the clock and the answers it waits for through the network, however fast the clock).
    static constexpr float CATCH_UP_LIMIT_SECONDS = 30.0f;
    static constexpr float CATCH_UP_REAL_SECONDS = 2.0f;
    // Whether something waited on since `since` (game time) and `realSince` (real time) has waited
    // past that limit.
    static bool CatchUpExpired(double since, double realSince);

    explicit ZQGameNetworkController(NetworkController& network);
    ~ZQGameNetworkController();
    ZQGameNetworkController(const ZQGameNetworkController&) = delete;
    ZQGameNetworkController& operator=(const ZQGameNetworkController&) = delete;

    // Starts listening to the room with the seat count and the team lists of the room screen; the
    // first synchronisation point (every client's table loaded) leads to PlayerGameIsLoaded.
    void Initialize(int roomCapacity, const Messages::RoomTeamListProp& roomTeamList);
    // The same for a match already under way that this client comes back to (its game had closed
    // while a bot held its seat): no load point is waited for; ComeBack asks for the match.
    void InitializeReturning(int roomCapacity, const Messages::RoomTeamListProp& roomTeamList);
    bool Returning() const { return _returning; }
    // A returning client's table is up: the table says the match is being brought up to date, and
    // the master is asked for it, as after a reconnection; the update rebuilds the match and the
    // seat is given back.
    void ComeBack();
    // Sets the everyone-ready listener for a synchronisation point (replacing the earlier one), and
    // tests on the next frame, in case every report is already in.
    void RegisterReadyEvt(std::string step, std::function<void()> callback);
    // Reports this client ready at the current synchronisation point with its seat (-1 before seats).
    void OnSendMessagePlayerReady(int seatID);
    void OnSendMessagePlayerReady(int seatID, const std::string& step);
    void OnEventReceived(const Norvane::Multiplayer::EventData& event);
    // For the server's own table, which judges a player's event before anyone else has it: the
    // event handled now, never queued behind others. Whether it changed the match, or nothing when
    // the match has not reached the point it is for yet (ask again later).
    std::optional<bool> TakeUp(const Norvane::Multiplayer::EventData& event);
    void ReceiveMessagePlayerIsReady(const ZQ_ReadyResponse& response);
    void CheckIfEveryoneIsReady();
    void PlayerGameIsLoaded();
    // Asks the master for the whole match (a returning client); asks again until it comes.
    void RequestForMatchUpdate();
    void SetNewMaster();
    void OnPlayerEnteredRoom(const RoomPlayer& player);
    void OnPlayerLeftRoom(const RoomPlayer& player);
    void OnMasterSwitched(const RoomPlayer& player);
    void OnApplicationPause(bool paused);
    void OnServerDisconnected(Norvane::Multiplayer::DisconnectCause cause);
    void Dispose();

    // Sending: the record as JSON under its code's content key, reliably.
    template <typename Record>
    bool SendToAll(std::uint8_t code, const Record& record) {
        return Send(code, record, Norvane::Multiplayer::ReceiverGroup::All);
    }
    template <typename Record>
    bool SendToOthers(std::uint8_t code, const Record& record) {
        return Send(code, record, Norvane::Multiplayer::ReceiverGroup::Others);
    }
    template <typename Record>
    bool SendToMaster(std::uint8_t code, const Record& record) {
        return Send(code, record, Norvane::Multiplayer::ReceiverGroup::MasterClient);
    }
    // Only to the listed actors (the sender too when listed): secrets and answers meant for one.
    template <typename Record>
    bool SendTo(std::uint8_t code, const Record& record, const std::vector<int>& actors) {
        auto route = Messages::RouteOf(code);
        if (!route || actors.empty()) return false;
        return _network.SendEvent(code, Messages::MakeEventContent(route->contentKey, record), actors);
    }

    bool LocalPlayerIsMasterClient() const;
    // The room's table is held by the server, which deals it and is its master.
    bool ServerDeals() const { return CurrentRoom() && CurrentRoom()->HeldByServer(); }
    // The master, and not waiting for its own match to be brought up to date: only then does it
    // deal, decide timeouts and bots, and answer for the room.
    bool ActingMaster() const { return LocalPlayerIsMasterClient() && _phase == UpdatePhase::Live; }
    std::string LocalUserId() const;
    const RoomPlayer* LocalRoomPlayer() const;
    const Norvane::Multiplayer::Room* CurrentRoom() const;
    // The room player with this user id, inactive ones included; null when none.
    const RoomPlayer* FindRoomPlayer(const std::string& userId) const;
    // Whether that user is in the room and not inactive.
    bool IsActiveMember(const std::string& userId) const;
    NetworkController& Network() { return _network; }
    Core::Routines& Routines() { return _routines; }
    bool Initialized() const { return _initialized; }
    const std::string& CurrentReadyStep() const { return _readyStep; }
    bool ReadyPending() const { return static_cast<bool>(onEveryoneReadyCallback); }

    // The game side: the seats and the presentation, set by the multiplayer game controller.
    void AttachGame(GameControllerMultiplayer* game) { _game = game; }
    void AttachTableUI(IOnlineTableUI* ui) { _ui = ui; }
    IOnlineTableUI* TableUI() const { return _ui; }

    // A returning client: events wait while its match is rebuilt from the update.
    enum class UpdatePhase { Live, AwaitingUpdate, Rebuilding };
    UpdatePhase Phase() const { return _phase; }
    // Events of the room wait here for this client's match to reach them (or for its rebuild):
    // what the room saw is not all applied here yet (the events held during a rebuild are applied
    // one after another once it is over, and what one of them sets off comes before the next).
    bool CatchingUp() const { return _phase != UpdatePhase::Live || _replayingHeld || !_waiting.empty() || !_heldEvents.empty(); }
    void BeginRebuild();
    // The rebuild is done: the events that came meanwhile are handled in order.
    void EndRebuild();
    // A returning client that is the master and that nobody present can bring up to date goes on
    // from its own match: what came meanwhile is handled, and it takes up the master's duties.
    void ResumeOwnState();
    // The master's duties once its match is live again: what its predecessor left pending, and
    // bots for the players who left meanwhile.
    void TakeUpMasterDuties();
    // The master gives a bot to every seat whose player is not in the room now and that no bot
    // holds (nothing on other clients).
    void ReplaceBotForLeavers();
    // Whether some seat's player still in the room has not yet told this returning master how far
    // its own match went (by asking for an update): gone for now, or just back, perhaps with a
    // newer match.
    bool PeersToHearFrom() const;
    // `waitStarted` and the answer in real time.
    const RoomPlayer* PresentPeerNotHeardFrom(double waitStarted);
    // A returning player told how far its match went.
    void HeardFrom(const std::string& userId) { _heardFrom.push_back(userId); }
    // Hands the master role to a returning player whose match went further than this one's; this
    // client then asks that player for its update.
    void HandMasterTo(const RoomPlayer& player);

    int roomCapacity = 0;
    std::vector<Messages::PlayerReady> PlayersReadyList;
    Messages::RoomTeamListProp RoomTeamListProp;
    // The internet test; by default a GET of internetCheckUrl, the app settings' address (the game
    // server's /health unless set): reaching the game again is what matters, not the internet.
    std::string internetCheckUrl;
    InternetCheckFactory internetCheck;

    // Listener slots: one listener each, set by their owner; setting replaces.
    std::function<void(const Messages::RoomTeamListProp&)> onGameSetupCallback;
    std::function<void()> onEveryoneReadyCallback;
    std::function<void(const ZQ_PlayerIsAwayResponse&)> OnPlayerIsAwayCallback;
    std::function<void(const ZQ_BotSetupResponse&)> onSetupBotCallback;
    std::function<void(const ZQ_PlayerReplaceBotResponse&)> onReplaceBotCallback;
    std::function<void(const ZQ_DealerAskForMatchUpdateResponse&)> onMatchUpdatedCallback;
    std::function<void(const ZQ_PlayerSignalsResponse&)> onSignalReceivedCallback;
    std::function<Arrival(const ZQ_DealerStartNewSetMessageResponse&)> onDealerStartNewSetCallback;
    std::function<Arrival(const ZQ_DealerStartTurnMessageResponse&)> onDealerStartNewTurnCallback;
    std::function<Arrival(const ZQ_DealerPlayerUseCardResponse&)> onDealerPlayerUseCardCallback;
    std::function<Arrival(const ZQ_DealerPlayerHandOfElevenResponse&)> onDealerPlayerHandOf11Callback;
    std::function<Arrival(const ZQ_DealerPlayerSkipTurnResponse&)> onDealerPlayerSkipTurnCallback;
    std::function<Arrival(const ZQ_DealerPlayerAskTrucoResponse&)> onDealerPlayerAskTrucoCallback;
    std::function<Arrival(const ZQ_DealerPlayerTrucoChallengeResponse&)> onDealerPlayerTrucoResponseCallback;
    std::function<void(const ZQ_DealerAskForMatchUpdateResponse&)> onDealerAskForMatchUpdateCallback;
    std::function<void(const ZQ_DealerReceiveMatchUpdateResponse&)> onDealerReceiveMatchUpdateCallback;
    std::function<Arrival(const ZQ_DealerPlayerTimeoutResponse&)> onDealerPlayerTimeoutCallback;
    std::function<Arrival(const ZQ_DealerPlayerTimeoutResponse&)> onDealerPlayerTrucoChallengeTimeoutCallback;
    std::function<Arrival(const ZQ_DealerPlayerTimeoutResponse&)> onDealerPlayerHandOf11ChallengeTimeoutCallback;
    std::function<void(const ZQ_DealerRevealDeckResponse&)> onDealerRevealDeckCallback;

    // Told when the match must be left (a reconnection that failed, the popup closed); the game
    // controller sets it to LeaveGame.
    std::function<void()> onLeaveMatch;
    // Told whenever the local client becomes the master client during the match.
    std::function<void()> onBecameMaster;
    // Also told this controller's own log lines, when set (see DealerMultiplayer::journal).
    std::function<void(const std::string&)> journal;

private:
    template <typename Record>
    bool Send(std::uint8_t code, const Record& record, Norvane::Multiplayer::ReceiverGroup receivers) {
        auto route = Messages::RouteOf(code);
        if (!route) return false;
        return _network.SendEvent(code, Messages::MakeEventContent(route->contentKey, record), {receivers});
    }
    // Hands an event on in the room's order: while one waits for this client to catch up, the
    // events after it wait behind it (ready reports, signals and the master's own business excepted).
    void Deliver(const Norvane::Multiplayer::EventData& event, const RoomPlayer& sender);
    Arrival Dispatch(const Norvane::Multiplayer::EventData& event, const RoomPlayer& sender);
    bool DispatchPlayerEvents(const Norvane::Multiplayer::EventData& event, const RoomPlayer& sender);
    std::optional<Arrival> DispatchDealerEvents(const Norvane::Multiplayer::EventData& event, const RoomPlayer& sender);
    Arrival DispatchTimeouts(const Norvane::Multiplayer::EventData& event, const RoomPlayer& sender);
    Core::Routine RetryWaiting();
    void SubscribeEvents();
    void UnsubscribeEvents();
    void StopSequences();
    void Note(const std::string& line);
    void PutAwayLocalControls();
    void LeaveMatch(const char* why);
    void ServerEndedConnection();
    void StartReconnecting();
    void OnRejoinResult(bool ok);
    bool SeatIsOnline(const std::string& userId) const;
    Core::Routine TestInternetConnection();
    Core::Routine RoutineReconnect();
    Core::Routine UpdateRequestRoutine();

    NetworkController& _network;
    GameControllerMultiplayer* _game = nullptr;
    IOnlineTableUI* _ui = nullptr;
    bool _initialized = false;
    bool _returning = false;
    std::string _readyStep;
    Core::SubscriptionId _eventSub = 0, _enteredSub = 0, _leftSub = 0, _masterSub = 0, _disconnectSub = 0;
    Core::RoutineId testInternetRoutine = 0, reconnectingRoutine = 0, _updateRequestRoutine = 0;
    UpdatePhase _phase = UpdatePhase::Live;
    double _handingOverSince = -1;  // when (real time) this client asked to hand the master role on; -1 for never
    std::vector<std::string> _heardFrom;  // returning players that asked this master for their match
    std::map<std::string, double> _presentSince;  // when (real time) each player was first seen here, silent
    struct Waiting {
        Norvane::Multiplayer::EventData event;
        RoomPlayer sender;  // as it was when the event arrived
        double since = 0, realSince = 0;
    };
    std::vector<Waiting> _heldEvents;
    bool _replayingHeld = false;
    std::deque<Waiting> _waiting;
    Core::RoutineId _retryRoutine = 0;
    Core::Routines _routines;
};

}  // namespace ZQ::Multiplayer
