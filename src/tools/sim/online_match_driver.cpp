/*
 * Plays one online match with several simulated clients in one process, each with its own
 * connection and its own copy of the match, and checks that the copies agree. Each Poll services
 * the connections and moves every client on through its phases: connect, sign in if it has a key,
 * enter the room, play, done or left. Client 0 creates the room and, unless the server deals,
 * starts the match; the start event then makes the seated clients open their tables. Finished
 * turns are compared through one shared record per set and turn, and a newly recorded turn may be
 * followed by a drop or a leave.
 */
#include "tools/sim/online_match_driver.h"

#include <nlohmann/json.hpp>

#include "app/player_profile.h"
#include "core/log.h"
#include "core/random.h"
#include "core/routines.h"
#include "net/account_key.h"
#include "net/controller/account_control.h"
#include "net/controller/matchmaking_control.h"
#include "net/controller/room_control.h"
#include "net/controller/server_control.h"
#include "net/message_link.h"
#include "net/websocket_link.h"
#include "online/match/auto_local_player_online_controller.h"
#include "online/match/dealer_multiplayer.h"
#include "online/match/player_online.h"
#include "online/messages/zq_event_sender.h"
#include "online/messages/zq_events_code.h"
#include "online/messages/zq_player_properties.h"
#include "online/messages/zq_room_properties.h"
#include "engine/turn_trace.h"

namespace ZQ::Sim {

using Core::Log;
using Multiplayer::DealerMultiplayer;
using Multiplayer::PlayerOnline;
using Multiplayer::ZQGameNetworkController;
using Multiplayer::Messages::RoomTeamListProp;
using Multiplayer::Messages::ZQRoomProperties;
using Phase = OnlineMatchDriver::Client::Phase;

namespace {

// Time offline is measured on the scheduler's clock, while retries towards the server use the real
// one below, because a server answers in real time however fast the scheduler's clock runs. The
// check for a stuck match needs both.
double Now() { return Core::Scheduler::Main().Time(); }
using RealClock = std::chrono::steady_clock;

// Pauses between failed tries to reach the server or the room: from this, doubling, up to the most.
constexpr std::chrono::milliseconds FIRST_RETRY{100};
constexpr std::chrono::milliseconds LONGEST_RETRY{2000};

// The internet comes back for a dropped client once its time offline is over.
class SimInternetCheck : public Multiplayer::IInternetCheck {
public:
    explicit SimInternetCheck(const OnlineMatchDriver::Client& c) : _client(c) {}
    bool Poll() override { return true; }
    // Compared afresh on each call, so the same checker fails first and succeeds later: a client
    // dropped at 100 for 8 seconds fails at 107.9 and succeeds from 108 on.
    bool Succeeded() const override { return Now() >= _client.offlineUntil; }
    std::string Error() const override { return "the simulated network is down"; }

private:
    // A reference, so a later drop that moves offlineUntil is seen here too. The client must
    // outlive the checker.
    const OnlineMatchDriver::Client& _client;
};

// A client's connection that can stall: while it does, nothing it sends leaves and nothing sent
// to it arrives (a connection under extreme lag); released, what it sent meanwhile goes out first.
class StallingLink : public Norvane::Multiplayer::MessageLink {
public:
    // The flag belongs to the client and is held by reference, so OnlineMatchDriver::Stall takes
    // effect at the next Send or Poll without touching the network controller.
    explicit StallingLink(const bool& stalled) : _stalled(stalled) {}
    void Open(const std::string& host, uint16_t port, const std::string& path, std::size_t maxMessageBytes) override {
        // What was held was meant for the previous connection; kept, it would go out on the new
        // one at the first Poll that is not stalled.
        _held.clear();
        _link.Open(host, port, path, maxMessageBytes);
    }
    void Send(std::string text) override {
        if (_stalled) _held.push_back(std::move(text));
        else _link.Send(std::move(text));
    }
    void Close() override { _link.Close(); }
    void Abort() override {
        _held.clear();
        _link.Abort();
    }
    bool IsOpen() const override { return _link.IsOpen(); }
    std::vector<Incoming> Poll() override {
        // The inner link is not asked at all while stalled, so the client sees neither messages
        // nor the news that something happened to its connection.
        if (_stalled) return {};
        for (auto& text : _held) _link.Send(std::move(text));
        _held.clear();
        return _link.Poll();
    }

private:
    const bool& _stalled;
    Norvane::Multiplayer::WebSocketLink _link;
    std::vector<std::string> _held;
};

// One turn as every client must agree on it: the set score after it, its stake, its rounds and
// the cards played in each.
std::string TurnRecord(const GameSet& set, std::size_t turnIndex) {
    // The score is added up from the turns themselves, up to and including this one, so a record
    // can be made for any earlier turn of the set. After turns of 1-0 and 0-3, the record of turn
    // index 1 begins "1-3 stake".
    int a = 0, b = 0;
    for (std::size_t i = 0; i <= turnIndex && i < set.Turns().size(); ++i) {
        a += set.Turns()[i]->TeamAScore();
        b += set.Turns()[i]->TeamBScore();
    }
    const Turn& turn = *set.Turns()[turnIndex];
    std::string r = std::to_string(a) + "-" + std::to_string(b) + " stake " + std::to_string(turn.TurnPoints()) + " rounds";
    // Each round gives its result as a number, then each card with the seat that played it in
    // front. The order counts: the same cards listed in another order make a different record, and
    // so a desync.
    for (const auto& round : turn.Rounds()) {
        r += " " + std::to_string(static_cast<int>(round->Result())) + ":";
        for (const auto& rc : round->RoundCards()) r += std::to_string(rc.PlayerSeatId()) + rc.GetCard().Name() + ",";
    }
    return r;
}

}  // namespace

// Clients beyond the seats are spectators: 4 seats and 1 extra member make clients 0 to 4, of
// which client 4 only watches.
OnlineMatchDriver::OnlineMatchDriver(OnlineMatchConfig config) : _config(std::move(config)) {
    for (int i = 0; i < _config.seats + _config.extraMembers; ++i) {
        // Each client lives in its own allocation because callbacks, the link and the internet
        // check all keep references to it, which must stay valid while the list grows.
        auto c = std::make_unique<Client>();
        c->index = i;
        c->spectator = i >= _config.seats;
        c->nickName = "Sim" + std::to_string(_config.matchIndex) + "-" + std::to_string(i);
        // MakeNetwork reads the index and the nickname, so both are set before it.
        MakeNetwork(*c);
        _clients.push_back(std::move(c));
    }
    MarkProgress();
}

// Called for a new client and again by Restart, so whatever a connection needs before it opens is
// set here and not in the constructor.
void OnlineMatchDriver::MakeNetwork(Client& c) {
    const int i = c.index;
    Norvane::Multiplayer::ClientSettings client;
    client.appId = Norvane::Multiplayer::NetworkController::AppId();
    client.appVersion = Norvane::Multiplayer::NetworkController::Version;
    c.network = std::make_unique<Norvane::Multiplayer::NetworkController>(
        std::make_unique<Norvane::Multiplayer::RealtimeClient>(client, std::make_unique<StallingLink>(c.stalled)));
    auto& settings = c.network->Client().Settings();
    settings.host = _config.host;
    // Spreads the clients of a match over the nodes, and matches over different first nodes. With
    // 3 ports and match 4, client 0 starts at node 1, client 1 at node 2 and client 2 at node 0.
    if (!_config.ports.empty()) c.node = static_cast<std::size_t>(i + _config.matchIndex) % _config.ports.size();
    settings.port = static_cast<uint16_t>(_config.ports.empty() ? _config.port : _config.ports[c.node]);
    const auto named = _config.profileNicknames.find(i);
    const std::string nickname = named != _config.profileNicknames.end() ? named->second : "Player " + std::to_string(i);
    // The remainder keeps the avatar's number to one digit, so the name has the same length for
    // each client: client 9 gets the one ending in 0001.
    const QuilloTruco::Data::PlayerProfile profile(0, nickname, "truco_avatar_000" + std::to_string(i % 8));
    // One chosen client can go without a profile, which lets a run show how the others cope with a
    // player who has none.
    if (i != _config.withoutProfile)
        c.network->SetPlayerCustomProperties(Multiplayer::Messages::ZQPlayerProperties::PLAYER_PROFILE, profile.ToJson());
    c.network->Client().SetNickName(c.nickName);
}

// Taken down from the top: the recorder was built on the table's dealer, the table on the match
// and the match on the network. Another order would leave one of them referring to something
// already destroyed.
OnlineMatchDriver::~OnlineMatchDriver() {
    for (auto& c : _clients) {
        c->recorder.reset();
        c->table.reset();
        c->match.reset();
        c->network.reset();
    }
}

// Goes by what each client believes of itself and takes the first in client order. The result is
// null when no playing client holds itself to be the master, so callers must check it.
OnlineMatchDriver::Client* OnlineMatchDriver::Master() {
    for (auto& c : _clients)
        if (c->phase == Phase::Playing && c->match && c->match->LocalPlayerIsMasterClient()) return c.get();
    return nullptr;
}

// One client that is done, left or restarting makes this false, and so does a spectator, which
// goes from the room straight to Done. A dropped client still counts as playing while it recovers.
bool OnlineMatchDriver::AllPlaying() const {
    for (const auto& c : _clients)
        if (c->phase != Phase::Playing) return false;
    return true;
}

void OnlineMatchDriver::Poll() {
    if (_finished) return;
    // Disturbances left over from the last Poll come first, outside any dealer callback, where a
    // client's table can be taken down without destroying the dealer that is calling.
    for (; _turnsToDisturb > 0; --_turnsToDisturb) AfterTurn();
    for (auto& c : _clients) {
        // The network goes first: its callbacks may change the phase, and PollClient then acts on
        // the new one in the same Poll.
        if (c->network) c->network->Update();
        PollClient(*c);
    }
    CheckFinished();
}

void OnlineMatchDriver::PollClient(Client& c) {
    switch (c.phase) {
        case Phase::Connecting: Connect(c); break;
        case Phase::SigningIn: SignIn(c); break;
        case Phase::Joining: CreateOrJoin(c); break;
        case Phase::InRoom:
            // Where the server deals, it is the room's master and starts the match itself.
            if (c.index == 0 && !_config.serverDeals) StartWhenFull(c);
            break;
        case Phase::Playing:
            // Called on each Poll because the dealer may not exist yet when the table opens; once
            // it is attached the call does nothing.
            Observe(c);
            CheckRebuild(c);
            if (c.table && c.table->Table().EndScreenShown()) c.phase = Phase::Done;
            break;
        case Phase::Restarting: ComeBack(c); break;
        case Phase::Done:
        case Phase::Left: break;
    }
}

void OnlineMatchDriver::Connect(Client& c) {
    // `requested` means an answer is still awaited. Without it each Poll would start another
    // connection; retryAt holds the next try back after a failure.
    if (c.requested || RealClock::now() < c.retryAt) return;
    c.requested = true;
    // The list of keys may be shorter than the list of clients, or hold a null for some of them.
    // Those clients skip the sign-in and go straight to the room.
    const bool withAccount = static_cast<std::size_t>(c.index) < _config.accountKeys.size() && _config.accountKeys[c.index];
    c.network->ServerControl().Connect([this, &c, withAccount](bool ok) {
        c.requested = false;
        if (ok) {
            // Cleared on success so that the next step starts with its own count of failures and
            // its own time limit.
            c.failures = 0;
            c.phase = withAccount ? Phase::SigningIn : Phase::Joining;
            return;
        }
        // A node that does not answer is skipped: the next try goes to the next one.
        if (!_config.ports.empty()) {
            // Wraps round: with 3 ports, the node after 2 is 0. The port is written to the
            // client's settings so the next Connect picks it up.
            c.node = (c.node + 1) % _config.ports.size();
            c.network->Client().Settings().port = static_cast<uint16_t>(_config.ports[c.node]);
        }
        Failed(c, "reach quillo-server");
    });
}

// A try that failed waits longer each time; a step that keeps failing gives the match up.
void OnlineMatchDriver::Failed(Client& c, const char* step) {
    // The limit is the real time since the first failure of an unbroken series, not a number of
    // tries. One client past it ends the whole match, as CheckFinished looks at `unreachable`
    // before anything else.
    const auto now = RealClock::now();
    if (c.failures++ == 0) c.failingSince = now;
    if (now - c.failingSince >= std::chrono::duration<float>(_config.giveUpSeconds)) {
        std::string where = _config.host + ":";
        if (_config.ports.empty()) where += std::to_string(_config.port);
        for (std::size_t i = 0; i < _config.ports.size(); ++i) where += (i ? "," : "") + std::to_string(_config.ports[i]);
        Log::Errorf("{} could not {} at {} in {} tries over {:.0f} s; giving the match up", c.nickName, step, where, c.failures,
                    _config.giveUpSeconds);
        _stats.unreachable = true;
        return;
    }
    // The count was already raised above, so the first pause is 100 ms, then 200, 400, 800 and
    // 1600, and from the sixth failure on 2000. Capping the exponent at 10 keeps the shift inside
    // an int however long the series gets.
    const auto pause = std::min<std::chrono::milliseconds>(LONGEST_RETRY, FIRST_RETRY * (1 << std::min(c.failures - 1, 10)));
    c.retryAt = now + pause;
}

// Into the room only once signed in, so the table that deals the match knows the seat's account.
void OnlineMatchDriver::SignIn(Client& c) {
    // Works over several Polls: the first one sends the request and later ones look for the
    // outcome. The name of the failed request is compared so that an error about something else is
    // not taken for a refused sign-in.
    auto& accounts = c.network->AccountControl();
    if (!c.requested) {
        c.requested = true;
        c.network->Client().OpSignIn(_config.accountKeys[c.index]);
        return;
    }
    if (accounts.SignedIn()) {
        c.requested = false;
        c.phase = Phase::Joining;
    } else if (accounts.LastErrorRequest() == "signIn") {
        // A refusal is logged but does not stop the match: the client goes on to the room all the
        // same.
        Log::Errorf("Client {} could not sign in: {}", c.nickName, accounts.LastErrorCode());
        c.requested = false;
        c.phase = Phase::Joining;
    }
}

void OnlineMatchDriver::CreateOrJoin(Client& c) {
    if (c.requested || RealClock::now() < c.retryAt) return;
    // Shared by creating and joining. It holds references to the driver and the client, so both
    // must still exist when the answer comes.
    auto done = [this, &c](bool ok) {
        c.requested = false;
        if (!ok) return Failed(c, c.index == 0 ? "create its room" : "join its room");
        c.failures = 0;
        c.phase = Phase::InRoom;
        c.network->RoomControl().onEventCallback.Add([this, &c](const Norvane::Multiplayer::EventData& e) {
            c.recent.push_back(fmt::format("{}@{:.1f} from {}: {}", e.Code, Now(), e.Sender, e.CustomData.dump()));
            // Only the latest 30 events are kept, enough for Describe to show what led up to a
            // problem without growing over a long match.
            if (c.recent.size() > 30) c.recent.erase(c.recent.begin());
            if (onEventReceived) onEventReceived(c, e);
            // The phase check lets a client take the start once: after OpenMatch it is Playing, so
            // a repeated start event cannot open a second match over the first.
            if (e.Code == Multiplayer::Messages::ZQEventsCode::EvtRoomStartGame && c.phase == Phase::InRoom) OnStartEvent(c);
        });
    };
    if (c.index == 0) {
        c.requested = true;
        Norvane::Multiplayer::Properties props = {
            {ZQRoomProperties::PASSWORD, ""},
            {ZQRoomProperties::SETS_COUNT, _config.sets},
            {ZQRoomProperties::DECK_TYPE, static_cast<int>(_config.deck)},
            {ZQRoomProperties::IRON_HAND, static_cast<int>(_config.ironHand)},
            {ZQRoomProperties::TABLE, 0},
            {ZQRoomProperties::GAME_MODE, ToString(GameSetup::GameMode)},
            {ZQRoomProperties::Room_Locked_State, 0}};
        // Without a level the property is left out altogether instead of being sent with a
        // default.
        if (_config.botLevel) props[ZQRoomProperties::BOT_LEVEL] = static_cast<int>(*_config.botLevel);
        props[ZQRoomProperties::DEALT_BY] = _config.serverDeals ? ZQRoomProperties::DEALT_BY_SERVER : ZQRoomProperties::DEALT_BY_PLAYER;
        c.network->MatchmakingControl().CreateRoom(
            _config.roomName, _config.seats + _config.extraMembers, props, ZQRoomProperties::CreatedRoomLobbyKeys(),
            {ZQRoomProperties::TEAMS_LIST, ZQRoomProperties::Room_Locked_State, ZQRoomProperties::PASSWORD, ZQRoomProperties::DEALT_BY},
            done);
        return;
    }
    // There is no room to join while client 0 is still connecting or creating it, so the others
    // wait here without spending a try.
    if (_clients[0]->phase == Phase::Joining || _clients[0]->phase == Phase::Connecting) return;
    c.requested = true;
    c.network->MatchmakingControl().JoinRoom(_config.roomName, done);
}

// The room screen's part on the master: once everyone is in, the teams alternate in the order of
// arrival; then the room closes to new players and the match starts.
void OnlineMatchDriver::StartWhenFull(Client& c) {
    // Runs on each Poll while client 0 is in the room, so this flag is what keeps the start from
    // being sent twice.
    if (_started) return;
    const auto* room = c.network->RoomControl().CurrentRoom();
    if (!room || room->PlayerCount() < static_cast<int>(_clients.size())) return;
    // The room's count can include a client whose own join callback has not run yet. Such a client
    // would ignore the start event, because it is not InRoom, so each client's phase is checked as
    // well.
    for (const auto& other : _clients)
        if (other->phase != Phase::InRoom) return;
    RoomTeamListProp teams;
    int i = 0;
    for (const auto& other : _clients) {
        // Skipped before `i` is raised, so a spectator leaves no gap in the alternation: clients 0
        // and 2 go to team A, 1 and 3 to team B.
        if (other->spectator) continue;
        (i++ % 2 == 0 ? teams.teamA : teams.teamB).push_back(other->network->Client().UserId());
    }
    auto& client = c.network->Client();
    // The teams must go out before the start event, because each seated client reads them from the
    // room's properties when that event arrives.
    client.OpSetRoomProperties({{ZQRoomProperties::TEAMS_LIST, Core::ToJson(teams)}, {ZQRoomProperties::Room_Locked_State, 1}});
    client.OpSetRoomOptions(false, std::nullopt, 0);
    Multiplayer::Messages::ZQEventSender::SendStartGame(*c.network);
    _started = true;
    // Time spent waiting for the players to arrive must not count towards a stuck match.
    MarkProgress();
}

// The hand-off a room screen makes on the start event: the match network controller, initialised,
// and the online table, started.
void OnlineMatchDriver::OnStartEvent(Client& c) {
    // The last seats are the ones that go: with 4 seats and leaveAtStart at 1, client 3 leaves and
    // its seat is empty from the first deal.
    if (!c.spectator && c.index >= _config.seats - _config.leaveAtStart) {
        c.network->Client().OpLeaveRoom(false);
        c.network->Client().Disconnect();
        c.phase = Phase::Left;
        return;
    }
    if (c.spectator) {
        // It watches: it says its table is loaded, so the room's first point does not wait for it.
        Multiplayer::Messages::ZQEventSender::Send(*c.network, Multiplayer::Messages::ZQEventsCode::EvtGamePlayerReady,
                                                   Multiplayer::Messages::ZQ_ReadyRequest{-1, c.network->Client().UserId(), "load"});
        // Done at once, so the end of the match does not wait for it. Its connection is still
        // serviced by Poll and it remains in the room.
        c.phase = Phase::Done;
        return;
    }
    const auto* room = c.network->RoomControl().CurrentRoom();
    if (!room) return;
    auto it = room->CustomProperties.find(ZQRoomProperties::TEAMS_LIST);
    if (it == room->CustomProperties.end() || !it->is_string()) {
        Log::Errorf("Client {} got the start without the room's teams", c.nickName);
        return;
    }
    auto teams = Core::FromJson<RoomTeamListProp>(it->get<std::string>(), "Teams");
    if (!teams) return;
    OpenMatch(c, *teams, false);
}

void OnlineMatchDriver::OpenMatch(Client& c, const RoomTeamListProp& teams, bool returning) {
    // Seats alternate between the teams: place i of a team gets seat 2i for team A and 2i + 1 for
    // team B, so the second player of team B sits at 3. The loop runs to the longer list, hence
    // the check of each list's own size.
    for (std::size_t i = 0; i < std::max(teams.teamA.size(), teams.teamB.size()); ++i)
        for (int team = 0; team < 2; ++team) {
            const auto& list = team == 0 ? teams.teamA : teams.teamB;
            if (i < list.size() && list[i] == c.network->Client().UserId()) c.seat = static_cast<int>(i) * 2 + team;
        }
    c.match = std::make_unique<ZQGameNetworkController>(*c.network);
    // Set before the match is initialised, so that it is in place for the first lost connection.
    // Each check is a new object reading the same client.
    c.match->internetCheck = [&c] { return std::make_unique<SimInternetCheck>(c); };
    if (_config.diagnose) {
        c.match->journal = [&c](const std::string& line) {
            c.journal.push_back(fmt::format("{:.1f} net: {}", Now(), line));
            if (c.journal.size() > 60) c.journal.erase(c.journal.begin());
        };
    }
    if (returning) c.match->InitializeReturning(_config.seats, teams);
    else c.match->Initialize(_config.seats, teams);
    c.table = std::make_unique<Multiplayer::HeadlessOnlineTable>(*c.match, Multiplayer::GameSettingsMultiplayer(_config.decisionSeconds, false));
    auto& game = c.table->Game();
    const auto pause = _config.playerPause;
    // Puts a player that acts by itself in the local seat. It must be set before the table's
    // Start, and the pause is copied so that the factory does not depend on the driver's
    // configuration.
    game.localControllerFactory = [pause](Multiplayer::GameControllerMultiplayer& g, Seat& seat) {
        return std::make_unique<Multiplayer::AutoLocalPlayerOnlineController>(g, seat, pause);
    };
    game.onLeftMatch = [this, &c](bool) {
        if (c.phase == Phase::Playing && c.recovering) Log::Errorf("Client {} could not come back to its match", c.nickName);
        // A client that had already finished keeps its part in the room's record; one that goes
        // earlier takes along the turns nobody else confirmed.
        if (c.phase != Phase::Done) ForgetWhatOnlyItSaw(c);
        c.phase = Phase::Left;
    };
    game.onSeatTakenByBot.Add([&c](int) { ++c.takeovers; });
    c.table->Logic().onSeated = [this, &c] { Observe(c); };
    // Set before Start, so that a callback running inside it finds the client playing, and a phase
    // such a callback sets is not overwritten afterwards.
    c.phase = Phase::Playing;
    c.table->Logic().Start();
}

void OnlineMatchDriver::Observe(Client& c) {
    // Attaches to a dealer once. A second attachment would record each turn twice; Restart clears
    // the flag because its new match brings a new dealer. When the match or the dealer is not
    // ready, nothing is marked and the next Poll tries again.
    if (c.observing || !c.table || !c.table->Logic().MatchStarted()) return;
    DealerMultiplayer* dealer = c.table->Game().MultiplayerDealer();
    if (!dealer) return;
    c.observing = true;
    if (_config.diagnose) {
        dealer->journal = [&c](const std::string& line) {
            c.journal.push_back(fmt::format("{:.1f} {}", Now(), line));
            if (c.journal.size() > 60) c.journal.erase(c.journal.begin());
        };
    }
    // This callback serves as the end of a turn: RecordTurn takes the last turn in the set to be
    // the one that has just finished.
    dealer->CallbackPlayersReset.Add([this, &c] { RecordTurn(c); });
    if (!_config.trace) return;
    c.recorder = std::make_unique<Multiplayer::TurnRecorder>(
        *dealer, Multiplayer::TurnRecorder::Match{_config.matchIndex, _config.roomName, ToString(GameSetup::GameMode), ToString(_config.deck),
                                                  _config.seats});
    c.recorder->onTurn = [this, &c](const TurnTrace& turn) {
        c.seen.push_back(turn);
        // Each client keeps the turns it saw, but only the one that dealt the turn writes it to
        // the trace; otherwise the same turn would appear once per client.
        if (c.table->Game().MultiplayerDealer()->DealtHere()) TraceTurn(c, turn);
    };
}

void OnlineMatchDriver::RecordTurn(Client& c) {
    DealerMultiplayer* dealer = c.table->Game().MultiplayerDealer();
    GameSet* set = dealer->CurrentSet();
    if (!set || set->Turns().empty()) return;
    const int setIndex = dealer->GameMatch().CurrentSetIndex();
    const int turnIndex = static_cast<int>(set->Turns().size()) - 1;
    const std::string record = TurnRecord(*set, set->Turns().size() - 1);
    // Keyed by set and turn, so recording the same turn again replaces the entry. The size of this
    // map is part of the progress CheckFinished adds up.
    c.turns[{setIndex, turnIndex}] = record;
    MarkProgress();
    CheckAgainstRoom(c, setIndex, turnIndex, record, *set);
    if (onTurnEnd) onTurnEnd(c, setIndex, turnIndex);
}

void OnlineMatchDriver::CheckAgainstRoom(Client& c, int setIndex, int turnIndex, const std::string& record, const GameSet& set) {
    // The first client to finish a turn sets the room's record and later ones are measured against
    // it. The call both looks the turn up and adds an empty entry when it is new, which is filled
    // further down.
    auto [it, first] = _roomTurns.try_emplace({setIndex, turnIndex});
    if (!first) {
        // Only clients that agree count as witnesses, since ForgetWhatOnlyItSaw uses this set to
        // decide whether a turn still stands.
        if (it->second.record == record) it->second.seenBy.insert(c.index);
        if (it->second.record != record) {
            ++_stats.desyncs;
            Log::Errorf("Desync: {} recorded set {} turn {} as [{}], the room as [{}]\n{}", c.nickName, setIndex, turnIndex, record,
                        it->second.record, _config.diagnose ? Describe() : std::string());
        }
        return;
    }
    const Turn& turn = *set.Turns().back();
    it->second = {record, set.Team_A_Score(), set.Team_B_Score(), {c.index}};
    ++_stats.turns;
    // Not from inside the dealer's step: a client that leaves takes its dealer with it.
    ++_turnsToDisturb;
    // The match never forks: a turn's score is the one before it plus the turn's own points.
    int beforeA = 0, beforeB = 0;
    // Set scores start at 0-0, so the first turn has nothing before it. Later ones build on the
    // room's record: after 3-1, a turn worth 0-3 must leave the set at 3-4, and anything else is a
    // fork.
    if (turnIndex > 0) {
        auto before = _roomTurns.find({setIndex, turnIndex - 1});
        if (before == _roomTurns.end()) return;  // nobody here saw that one finish
        beforeA = before->second.scoreA;
        beforeB = before->second.scoreB;
    }
    if (beforeA + turn.TeamAScore() != set.Team_A_Score() || beforeB + turn.TeamBScore() != set.Team_B_Score()) {
        ++_stats.forks;
        Log::Errorf("Fork: {} ended set {} turn {} at {}-{}, which does not follow {}-{} and the turn's {}-{}", c.nickName, setIndex,
                    turnIndex, set.Team_A_Score(), set.Team_B_Score(), beforeA, beforeB, turn.TeamAScore(), turn.TeamBScore());
    }
}

// When a client goes before others have seen its last turn, the match may go on from before that
// turn and play it differently. Keeping the record would then report a desync that is none. With
// client 2 leaving, a turn seen by 2 alone is dropped, and one seen by 1 and 2 stays while 1 is
// here.
void OnlineMatchDriver::ForgetWhatOnlyItSaw(const Client& c) {
    std::erase_if(_roomTurns, [&](const auto& entry) {
        std::set<int> still = entry.second.seenBy;
        still.erase(c.index);
        for (const auto& other : _clients)
            if (other->phase == Phase::Left) still.erase(other->index);
        return still.empty();
    });
}

void OnlineMatchDriver::TraceTurn(Client&, const TurnTrace& turn) {
    // The ordered type keeps the fields in the order ToJsonLine wrote them; the plain json type
    // would sort them by name.
    auto line = nlohmann::ordered_json::parse(turn.ToJsonLine());
    line.erase("room");
    line["online"] = true;
    _stats.trace.push_back(line.dump());
}

// After each turn: a client may drop (and come back later), or leave for good; never the last one.
void OnlineMatchDriver::AfterTurn() {
    // Gives the index of a random client that passes the test, or -1 when none does. The choice
    // relies on Range leaving out its upper end.
    auto pick = [this](auto accept) -> int {
        std::vector<int> candidates;
        for (auto& c : _clients)
            if (accept(*c)) candidates.push_back(c->index);
        if (candidates.empty()) return -1;
        return candidates[static_cast<std::size_t>(Core::Random::Range(0, static_cast<int>(candidates.size())))];
    };
    int playing = 0;
    bool decided = false;
    for (auto& c : _clients) {
        playing += c->phase == Phase::Playing ? 1 : 0;
        // One client whose match has ended is enough: the others may simply not have heard the
        // result yet.
        decided = decided || (c->table && c->table->Game().MatchEnded());
    }
    // A rate of 0 stops before a random number is drawn, so a run without drops does not use up
    // values of the shared random source.
    if (_config.dropRate > 0 && Core::Random::Value() < _config.dropRate) {
        const int i = pick([](const Client& c) { return c.phase == Phase::Playing && !c.recovering; });
        if (i >= 0) Drop(i, Core::Random::Range(_config.offlineSeconds.first, _config.offlineSeconds.second));
    }
    // A player who goes once the match is decided has not left it (and is not rated as having left).
    if (_config.leaveRate > 0 && playing > 1 && !decided && Core::Random::Value() < _config.leaveRate) {
        // Picked after the drop above, and a dropped client is already recovering, so the same
        // client is not dropped and made to leave after one turn.
        const int i = pick([](const Client& c) { return c.phase == Phase::Playing && !c.recovering; });
        if (i >= 0) Leave(i);
    }
}

// The phase stays Playing, because the client keeps its table and comes back by itself.
// `recovering` and `offlineUntil` are set before the disconnect, so whatever reacts to it already
// finds the network down.
void OnlineMatchDriver::Drop(int i, float offlineSeconds) {
    Client& c = ClientAt(i);
    if (c.phase != Phase::Playing) return;
    ++_stats.drops;
    c.recovering = true;
    c.offlineUntil = Now() + offlineSeconds;
    Log::Infof("Simulated drop of {} for {:.1f} s", c.nickName, offlineSeconds);
    c.network->Client().Disconnect(Norvane::Multiplayer::DisconnectCause::Exception);
}

void OnlineMatchDriver::Leave(int i) {
    Client& c = ClientAt(i);
    if (c.phase != Phase::Playing || !c.table) return;
    Log::Infof("Simulated leave of {}", c.nickName);
    // The records are cleared and the phase set before the click, so when onLeftMatch follows it
    // meets a client that has already left and does not report a failed return.
    ForgetWhatOnlyItSaw(c);
    c.phase = Phase::Left;
    c.leftForGood = true;
    c.table->Logic().ClickLeave();
}

void OnlineMatchDriver::Restart(int i) {
    Client& c = ClientAt(i);
    if (c.phase != Phase::Playing || !c.network) return;
    ++_stats.restarts;
    Log::Infof("Simulated restart of {}", c.nickName);
    // Copied, because the network that holds it is destroyed a few lines below. The new connection
    // claims it, so the client returns as the same player and finds its own id in the room's
    // teams.
    const Norvane::Multiplayer::AuthenticationValues identity = c.network->Client().AuthValues();
    // The game closes: its table, its match and its connection go with it, unannounced.
    c.recorder.reset();
    c.table.reset();
    c.match.reset();
    c.network.reset();
    MakeNetwork(c);
    c.network->Client().ClaimIdentity(identity);
    // The game signs in again on its new connection, as on every connection.
    if (static_cast<std::size_t>(c.index) < _config.accountKeys.size() && _config.accountKeys[c.index])
        c.network->Client().OpSignIn(_config.accountKeys[c.index]);
    c.observing = false;
    c.recovering = true;
    c.requested = false;
    // Starts from Live so that a phase remembered from the old match is not mistaken for a return.
    // CheckRebuild reports one only after the new match has been seen in another phase and then
    // Live.
    c.lastPhase = ZQGameNetworkController::UpdatePhase::Live;
    c.phase = Phase::Restarting;
}

// A restarted client: connected as the player it was, it joins the room as the lobby's row does,
// and opens the match it finds there as a returning client.
void OnlineMatchDriver::ComeBack(Client& c) {
    // Goes one step per answer: connect first, then join on a later Poll. A failed connection just
    // clears the flag, so the next Poll tries again; a refused join ends the client's part in the
    // match.
    if (c.requested) return;
    c.requested = true;
    if (!c.network->ServerControl().IsConnectedAndReady()) {
        c.network->ServerControl().Connect([&c](bool) { c.requested = false; });
        return;
    }
    c.network->MatchmakingControl().JoinRoom(_config.roomName, [this, &c](bool ok) {
        c.requested = false;
        if (!ok) {
            Log::Errorf("Client {} could not join its room again", c.nickName);
            c.phase = Phase::Left;
            return;
        }
        const auto* room = c.network->RoomControl().CurrentRoom();
        if (!room) return;
        auto it = room->CustomProperties.find(ZQRoomProperties::TEAMS_LIST);
        if (it == room->CustomProperties.end() || !it->is_string()) return;
        if (auto teams = Core::FromJson<RoomTeamListProp>(it->get<std::string>(), "Teams")) OpenMatch(c, *teams, true);
    });
}

// Does nothing for a client without an open match, such as one still on its way into the room.
void OnlineMatchDriver::Pause(int i, bool paused) {
    Client& c = ClientAt(i);
    if (c.match) c.match->OnApplicationPause(paused);
}

void OnlineMatchDriver::Stall(int i, bool stalled) { ClientAt(i).stalled = stalled; }

// Both clocks are marked together, since a match is held to be stuck only when it has stood still
// too long on each of them.
void OnlineMatchDriver::MarkProgress() {
    _lastProgress = Now();
    _lastProgressReal = RealClock::now();
}

void OnlineMatchDriver::CheckRebuild(Client& c) {
    if (!c.match) return;
    using UpdatePhase = ZQGameNetworkController::UpdatePhase;
    const auto phase = c.match->Phase();
    // Looks for the step from another phase to Live between two Polls. Seen as Live, Rebuilding,
    // Live, the last Poll counts a rejoin and compares the match; if the phase before Live was not
    // Rebuilding, the rejoin counts without a comparison.
    const bool back = c.lastPhase != UpdatePhase::Live && phase == UpdatePhase::Live;
    const bool rebuilt = back && c.lastPhase == UpdatePhase::Rebuilding;
    c.lastPhase = phase;
    if (!back) return;
    // Back in the match: rebuilt from the master's update, or (a master nobody could update) from
    // its own.
    ++_stats.rejoins;
    c.recovering = false;
    MarkProgress();
    if (!rebuilt) return;
    DealerMultiplayer* mine = c.table->Game().MultiplayerDealer();
    // With no dealer there is nothing to compare, and that counts as agreeing.
    const bool agrees = !mine || Agrees(*mine);
    if (!agrees) {
        ++_stats.desyncs;
        Log::Errorf("Desync: {} does not agree with the master after its match update", c.nickName);
    }
    if (onRebuilt) onRebuilt(c, agrees);
}

// The rebuilt match must hold every turn the room had finished: the score after each, and the
// cards where the update carried the turn's rounds (it carries a finished turn's points only).
bool OnlineMatchDriver::Agrees(const DealerMultiplayer& mine) const {
    const auto& sets = mine.GameMatch().Sets();
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const auto& set = *sets[s];
        int a = 0, b = 0;
        for (std::size_t t = 0; t < set.Turns().size(); ++t) {
            const Turn& turn = *set.Turns()[t];
            // Added before the check that may skip the turn, so the running score stays right for
            // the turns after a skipped one.
            a += turn.TeamAScore();
            b += turn.TeamBScore();
            auto room = _roomTurns.find({static_cast<int>(s), static_cast<int>(t)});
            // A turn still being played, or one the room has no record of, cannot be compared and
            // is passed over.
            if (!turn.TurnIsCompleted() || room == _roomTurns.end()) continue;
            if (turn.Rounds().empty() ? (a != room->second.scoreA || b != room->second.scoreB) : TurnRecord(set, t) != room->second.record)
                return false;
        }
    }
    return true;
}

// Describes all clients for the log: a line of state each, then the latest events and journal
// lines. It must work in any phase, so the network, match, table and dealer are each checked
// before use.
std::string OnlineMatchDriver::Describe() const {
    std::string out;
    for (const auto& c : _clients) {
        out += fmt::format("  {} phase {} connected {}", c->nickName, static_cast<int>(c->phase),
                           c->network ? Norvane::Multiplayer::ToString(c->network->State()) : "-");
        if (c->match) {
            out += fmt::format(" master {} update {} ready [{}] pending {}", c->match->LocalPlayerIsMasterClient(),
                               static_cast<int>(c->match->Phase()), c->match->CurrentReadyStep(), c->match->ReadyPending());
            for (const auto& r : c->match->PlayersReadyList) out += fmt::format(" r({},{})", r.seatID, r.step);
        }
        if (c->table) {
            if (DealerMultiplayer* d = c->table->Game().MultiplayerDealer()) {
                out += fmt::format(" state {} deal {} turn {} round {} moves {} mover {} local {}", static_cast<int>(d->GameState()),
                                   d->DealId(), d->TurnInProgress(), d->CurrentRoundIndex(), d->PlayersMovements(), d->CurrentPlayerTurn(),
                                   c->table->Game().LocalPlayerSeatId());
                for (Player* p : c->table->Game().Players()) {
                    // The cast holds because an online table's players are PlayerOnline objects;
                    // another kind of player here would make it undefined. Each seat prints as in
                    // "s2-ba0": seat 2, offline, played by a bot, action 0.
                    auto* seat = static_cast<PlayerOnline*>(p);
                    out += fmt::format(" s{}{}{}a{}", seat->SeatId(), seat->IsOnline() ? "+" : "-",
                                       c->table->Game().IsBotSeat(seat->SeatId()) ? "b" : "", static_cast<int>(seat->CurrentAction()));
                }
            }
        }
        out += "\n";
        for (const auto& e : c->recent) out += "      " + e + "\n";
        for (const auto& j : c->journal) out += "      | " + j + "\n";
    }
    return out;
}

// The team that won more of the sets played, as the client's match has them.
std::optional<int> OnlineMatchDriver::WinnerOf(const Client& c) const {
    // Gives 0 for team A and 1 for team B, and nothing until the match is complete. Sets of 12-8,
    // 5-12 and 12-3 count 2 to 1, so the result is 0.
    DealerMultiplayer* d = c.table ? c.table->Game().MultiplayerDealer() : nullptr;
    if (!d || !d->GameMatch().MatchIsCompleted()) return std::nullopt;
    int won[2] = {0, 0};
    for (const auto& set : d->GameMatch().Sets())
        if (set->IsSetCompleted()) ++won[set->Team_A_Score() > set->Team_B_Score() ? 0 : 1];
    return won[0] > won[1] ? 0 : 1;
}

std::string OnlineMatchDriver::MatchRecord(const Client& c) const {
    DealerMultiplayer* d = c.table->Game().MultiplayerDealer();
    if (!d) return {};
    // Sets of 12-8 and 5-12 read "12:8 5:12 ". The space at the end does no harm, as these texts
    // are only compared with each other and logged.
    std::string r;
    for (const auto& set : d->GameMatch().Sets()) r += std::to_string(set->Team_A_Score()) + ":" + std::to_string(set->Team_B_Score()) + " ";
    return r;
}

void OnlineMatchDriver::CheckFinished() {
    std::size_t progress = 0;
    int done = 0, left = 0;
    for (const auto& c : _clients) {
        // Every action applied, deal and turn ended on any client moves the match.
        progress += c->turns.size() + static_cast<std::size_t>(c->phase) * 1000;
        if (c->table)
            if (DealerMultiplayer* d = c->table->Game().MultiplayerDealer()) progress += static_cast<std::size_t>(d->Progress());
        done += c->phase == Phase::Done ? 1 : 0;
        left += c->phase == Phase::Left ? 1 : 0;
    }
    if (progress != _progressMark) {
        _progressMark = progress;
        MarkProgress();
    }
    const int total = static_cast<int>(_clients.size());
    if (_stats.unreachable) {
        _finished = true;
    } else if (done > 0 && done + left == total) {
        _finished = true;
        _stats.completed = true;
        std::string reference;
        for (const auto& c : _clients) {
            // Filled for every client, spectators included, so that a position in these lists is
            // the client's index.
            _stats.seatOfClient.push_back(c->seat);
            _stats.clientLeft.push_back(c->leftForGood);
            if (c->phase != Phase::Done || c->spectator) continue;
            if (!_stats.winner) _stats.winner = WinnerOf(*c);
            const std::string record = MatchRecord(*c);
            // The first finished client's sets become the reference for the others. This catches
            // copies that differ at the end even where no single turn was reported.
            if (reference.empty()) reference = record;
            else if (record != reference) {
                ++_stats.desyncs;
                Log::Errorf("Desync: {} ended the match at {} where another client ended it at {}\n{}", c->nickName, record, reference,
                            _config.diagnose ? Describe() : std::string());
            }
        }
    } else if (left == total) {
        _finished = true;
    } else if (_started && Now() - _lastProgress > _config.stuckSeconds &&
               RealClock::now() - _lastProgressReal > std::chrono::duration<float>(_config.stuckRealSeconds)) {
        // Before the start a client that cannot get in gives up by itself (real time bounds it).
        _finished = true;
        _stats.stuck = true;
        Log::Errorf("Online match {} is stuck:\n{}", _config.matchIndex, Describe());
    }
    if (!_finished) return;
    // Each client counts the same takeover for itself, so adding the counts up would multiply
    // them. The largest is taken: counts of 2, 2 and 1 give 2.
    for (auto& c : _clients) _stats.takeovers = std::max<long long>(_stats.takeovers, c->takeovers);
    if (!_config.leaveAtEnd) return;
    for (auto& c : _clients) {
        if (!c->network) continue;
        // The leave is sent before the connection closes, so the room hears of a departure and not
        // just of a lost player. Without leaveAtEnd the connections stay open until the driver is
        // destroyed.
        if (c->network->RoomControl().InRoom()) c->network->Client().OpLeaveRoom(false);
        c->network->Client().Disconnect();
    }
}

}  // namespace ZQ::Sim
