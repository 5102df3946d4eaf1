// One online match played headless: every seat its own client of a real quillo-server (its own
// realtime client, network controller, match network controller, dealer, seats and headless table),
// each seat decided by the bots. The driver plays the room screen's part (one client creates the
// room, the others join, the master writes the teams and starts the match), drops and removes
// clients when asked, checks after every turn that each client's match record agrees with the
// master's, and tells when the match is over, or stuck. All its clients run on the calling thread;
// the caller ticks that thread's scheduler between polls.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_set.h"
#include "engine/game_setup.h"
#include "net/controller/network_controller.h"
#include "engine/turn_trace.h"
#include "online/match/headless_online_table.h"
#include "online/match/turn_recorder.h"
#include "online/match/zq_game_network_controller.h"

namespace Norvane::Multiplayer {
class AccountKey;
}

namespace ZQ::Sim {

struct OnlineMatchConfig {
    std::string host = "127.0.0.1";
    int port = 7770;
    // The nodes of a cluster: client i of match m connects to ports[(i + m) % size] (port when empty).
    std::vector<int> ports;
    std::string roomName = "sim-room";
    // The server deals (it holds the table, and is the room's master); otherwise the master
    // player's client does, as in rooms made before the server dealt.
    bool serverDeals = true;
    int seats = 2;
    int sets = 1;
    DeckType deck = DeckType::Clean;
    IronHandType ironHand = IronHandType::Visible;
    int decisionSeconds = 20;
    // The room's level for the bots that take leavers' seats; the room names none when unset.
    std::optional<BotLevel> botLevel;
    std::pair<float, float> playerPause{0.5f, 1.25f};
    double dropRate = 0;   // per turn: a client loses its connection
    double leaveRate = 0;  // per turn: a client leaves for good
    // Game seconds a dropped client stays without internet: a draw within these bounds.
    std::pair<float, float> offlineSeconds{1.0f, 60.0f};
    // A match where nothing moves for this long (game seconds), and for stuckRealSeconds of real
    // time too (however fast the clocks run, an answer through the server takes its real time), is
    // stuck.
    float stuckSeconds = 400.0f;
    float stuckRealSeconds = 10.0f;
    // Real seconds a client may keep failing to connect (each node in turn) or to get into the
    // room, with growing pauses between the tries, before the match is given up.
    float giveUpSeconds = 10.0f;
    bool trace = false;
    // The clients leave the room as soon as the match is over (false: they stay until the driver goes).
    bool leaveAtEnd = true;
    // This many of the last seats' clients leave (and disconnect) on the start signal, before the
    // match is seated: bots play those seats from the first deal.
    int leaveAtStart = 0;
    // Room members beyond the seats: they join the room and report the table loaded, but hold no
    // seat (the tests send forged events from one).
    int extraMembers = 0;
    // A client that publishes no profile (its seat must still show a name and an avatar).
    int withoutProfile = -1;
    // Clients whose published profile names them so (any text a player could send), not "Player i".
    std::map<int, std::string> profileNicknames;
    // Client i signs in to the account of accountKeys[i] before it joins the room (the realtime
    // client signs in again by itself on every later connection); without a key, it plays as a guest.
    std::vector<std::shared_ptr<const Norvane::Multiplayer::AccountKey>> accountKeys;
    // Keep each dealer's last lines and the last events, and print them for a match that goes wrong.
    bool diagnose = false;
    long long matchIndex = 0;
};

struct OnlineMatchStats {
    bool completed = false;
    bool stuck = false;
    bool unreachable = false;  // given up before it began: the server (every node) did not answer
    long long turns = 0;
    long long desyncs = 0;
    long long forks = 0;  // turns whose score does not follow from the turn before
    long long drops = 0;
    long long rejoins = 0;
    long long takeovers = 0;
    long long restarts = 0;
    std::vector<std::string> trace;  // the master's turns
    // A completed match as its players saw it: the team that won it (none when nobody saw the
    // end), and for each client its seat (-1: it held none) and whether it left for good.
    std::optional<int> winner;
    std::vector<int> seatOfClient;
    std::vector<bool> clientLeft;
};

class OnlineMatchDriver {
public:
    struct Client {
        // Restarting: its game closed and came back, and it is finding its way back to the match.
        enum class Phase { Connecting, SigningIn, Joining, InRoom, Playing, Done, Left, Restarting };
        int index = 0;
        int seat = -1;            // from the room's teams, once the match starts
        bool leftForGood = false;  // the driver made it leave the match
        std::string nickName;
        std::unique_ptr<Norvane::Multiplayer::NetworkController> network;
        std::unique_ptr<Multiplayer::ZQGameNetworkController> match;
        std::unique_ptr<Multiplayer::HeadlessOnlineTable> table;
        Phase phase = Phase::Connecting;
        bool requested = false;      // the current step's request is out
        std::size_t node = 0;        // which of the cluster's ports it tries
        int failures = 0;            // tries of the current step that failed in a row
        std::chrono::steady_clock::time_point retryAt{}, failingSince{};
        double offlineUntil = -1;    // game time until which its internet test fails
        bool observing = false;      // its dealer's turn ends are being recorded
        bool spectator = false;      // in the room without a seat
        bool recovering = false;     // dropped and not yet given its seat back
        bool stalled = false;        // its connection is not serviced
        Multiplayer::ZQGameNetworkController::UpdatePhase lastPhase = Multiplayer::ZQGameNetworkController::UpdatePhase::Live;
        std::map<std::pair<int, int>, std::string> turns;  // (set, turn) -> the turn's record
        int takeovers = 0;
        std::vector<std::string> recent;   // the last events it received, for a stuck match's report
        std::vector<std::string> journal;  // its dealer's last lines, likewise
        std::unique_ptr<Multiplayer::TurnRecorder> recorder;
        std::vector<TurnTrace> seen;  // with `trace`: every turn as this client saw it
    };

    explicit OnlineMatchDriver(OnlineMatchConfig config);
    ~OnlineMatchDriver();
    OnlineMatchDriver(const OnlineMatchDriver&) = delete;
    OnlineMatchDriver& operator=(const OnlineMatchDriver&) = delete;

    // One frame of every client, and the driver's own steps.
    void Poll();
    bool Finished() const { return _finished; }
    const OnlineMatchStats& Stats() const { return _stats; }

    int ClientCount() const { return static_cast<int>(_clients.size()); }
    Client& ClientAt(int i) { return *_clients.at(static_cast<std::size_t>(i)); }
    // The client that is the room's master now; null when none is playing.
    Client* Master();
    bool AllPlaying() const;
    // Each client's state in a few words (phase, master, dealer step, pending point, seats).
    std::string Describe() const;

    // Disturbances: a client loses its connection (and finds the internet again after the given
    // game seconds), leaves for good, or its application pauses and comes back; or its connection
    // stalls (nothing it sends or is sent moves until it is released: extreme lag) while its clock
    // and its own steps go on.
    void Drop(int client, float offlineSeconds);
    void Leave(int client);
    void Pause(int client, bool paused);
    void Stall(int client, bool stalled);
    // Its game closes and starts again: a new network controller presents the identity it had,
    // joins the room again as the lobby does, and comes back to the match under way.
    void Restart(int client);

    // Told after every turn any client completes: (client, set, turn).
    std::function<void(Client&, int, int)> onTurnEnd;
    // Told every event a client receives, before its match hears of it.
    std::function<void(Client&, const Norvane::Multiplayer::EventData&)> onEventReceived;
    // Told whenever a client's match is rebuilt from an update and agrees (or not) with the master.
    std::function<void(Client&, bool agrees)> onRebuilt;

private:
    void PollClient(Client& c);
    void Connect(Client& c);
    void Failed(Client& c, const char* step);
    void SignIn(Client& c);
    void CreateOrJoin(Client& c);
    void StartWhenFull(Client& c);
    void OnStartEvent(Client& c);
    void OpenMatch(Client& c, const Multiplayer::Messages::RoomTeamListProp& teams, bool returning);
    void ComeBack(Client& c);
    void MakeNetwork(Client& c);
    void Observe(Client& c);
    void RecordTurn(Client& c);
    void TraceTurn(Client& c, const TurnTrace& turn);
    void AfterTurn();
    void CheckRebuild(Client& c);
    void CheckFinished();
    std::string MatchRecord(const Client& c) const;
    std::optional<int> WinnerOf(const Client& c) const;
    // The room's record of a turn: the first client to finish it says it; every other must agree,
    // and each must follow from the one before.
    void CheckAgainstRoom(Client& c, int setIndex, int turnIndex, const std::string& record, const GameSet& set);
    bool Agrees(const Multiplayer::DealerMultiplayer& mine) const;

    OnlineMatchConfig _config;
    std::vector<std::unique_ptr<Client>> _clients;
    OnlineMatchStats _stats;
    bool _started = false;
    bool _finished = false;
    int _turnsToDisturb = 0;  // turns ended since the last poll, each a chance of a drop or a leave
    void MarkProgress();
    double _lastProgress = 0;
    std::chrono::steady_clock::time_point _lastProgressReal = std::chrono::steady_clock::now();
    // A turn as the room saw it, and the clients that saw it so. A turn the match's players who left
    // for good alone saw is no longer the room's: nobody still playing could know it (in a room a
    // player deals, the match's state lives on its players' clients only).
    struct RoomTurn {
        std::string record;
        int scoreA = 0, scoreB = 0;
        std::set<int> seenBy;
    };
    void ForgetWhatOnlyItSaw(const Client& c);
    std::map<std::pair<int, int>, RoomTurn> _roomTurns;
    std::size_t _progressMark = 0;
};

}  // namespace ZQ::Sim
