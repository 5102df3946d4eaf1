#include "server/table/hosted_table.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "core/json_record.h"
#include "core/log.h"
#include "net/controller/network_controller.h"
#include "net/controller/room_control.h"
#include "net/controller/server_control.h"
#include "net/realtime_client.h"
#include "online/match/game_settings_multiplayer.h"
#include "online/match/dealer_multiplayer.h"
#include "online/match/headless_online_table.h"
#include "online/match/turn_recorder.h"
#include "online/match/zq_game_network_controller.h"
#include "online/messages/zq_dealer_requests.h"
#include "online/messages/zq_event_envelope.h"
#include "online/messages/zq_event_routes.h"
#include "online/messages/zq_events_code.h"
#include "online/messages/zq_events_keys.h"
#include "online/messages/zq_room_properties.h"
#include "online/room/room_master.h"
#include "online/match/player_online.h"
#include "server/accounts/accounts_service.h"
#include "server/realtime_service.h"
#include "server/server_log.h"
#include "server/table/in_process_pipe.h"
#include "server/table/match_log.h"
#include "server/table/match_result.h"
#include "server/table/table_context.h"

namespace ZQ::Server {

using Multiplayer::Messages::RoomTeamListProp;
using Multiplayer::Messages::ZQRoomProperties;
using Norvane::Multiplayer::EventData;
using C = Multiplayer::Messages::ZQEventsCode;

namespace {

double Now() { return Core::Scheduler::Main().RealTime(); }

// The game's multiplayer record, read once for every table.
int DecisionSeconds() {
    static const int seconds = Multiplayer::GameSettingsMultiplayer::Load().PlayerMoveDecisionTimer();
    return seconds;
}

std::optional<int> IntProp(const nlohmann::json& props, const char* key) {
    auto it = props.find(key);
    if (it == props.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int>();
}

// The event as the table's client would have it from the frame the room built for it.
std::optional<EventData> EventOf(const std::string& frame) {
    auto j = nlohmann::json::parse(frame, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto code = j.find("code"), sender = j.find("sender"), content = j.find("content");
    if (code == j.end() || !code->is_number_integer() || sender == j.end() || !sender->is_number_integer()) return std::nullopt;
    EventData e;
    e.Code = static_cast<std::uint8_t>(code->get<int>());
    e.Sender = sender->get<int>();
    if (content != j.end() && content->is_object()) e.CustomData = *content;
    return e;
}

bool IsAction(int code) { return code >= C::EvtDealerPlayerUseCard && code <= C::EvtDealerPlayerTrucoChallengeResponse; }

}  // namespace

std::shared_ptr<HostedTable> HostedTable::Make(TableContext& context, std::string room, int shard) {
    std::shared_ptr<HostedTable> table(new HostedTable(context, std::move(room), shard));
    table->Open();
    return table;
}

HostedTable::HostedTable(TableContext& context, std::string room, int shard) : _context(context), _room(std::move(room)), _shard(shard) {
    if (_context.counters) ++_context.counters->tables;
}

HostedTable::~HostedTable() {
    if (_context.counters) --_context.counters->tables;
    _routines.StopAll();
    _recorder.reset();
    _table.reset();
    _match.reset();
    _roomMaster.reset();
    _network.reset();
}

// The client signs in over the pipe: the service has already said it is connected and in the room.
void HostedTable::Open() {
    _pipe = InProcessPipe::Make(_context.shards, _context.service, _shard);
    _pipe->onInbox = [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->Service();
    };
    Norvane::Multiplayer::ClientSettings settings;
    // Nothing between the table and the service is ever lost or late.
    settings.timeoutMs = settings.connectTimeoutMs = settings.pingIntervalMs = std::numeric_limits<int>::max();
    settings.maxMessageBytes = std::numeric_limits<std::size_t>::max();
    auto client = std::make_unique<Norvane::Multiplayer::RealtimeClient>(settings, _pipe->ClientEnd());
    _network = std::make_unique<Norvane::Multiplayer::NetworkController>(std::move(client));
    _network->ServerControl().Connect([](bool) {});
    _network->RoomControl().Setup();
    _network->RoomControl().onEventCallback.Add([this](const EventData& e) { OnEvent(e); });
}

PeerPtr HostedTable::Connection() const { return _pipe->ServiceEnd(); }

const Norvane::Multiplayer::Room* HostedTable::Room() const { return _network ? _network->Client().CurrentRoom() : nullptr; }

void HostedTable::Service() {
    if (_closed || !_network) return;
    std::optional<TableCpuSpan> cpu;
    if (_context.counters) cpu.emplace(*_context.counters);
    _network->Update();
    if (!_joined && _network->Client().InRoom()) OnJoined();
    RecordTurns();
    if (_match && _table && _table->Game().MatchEnded() && !_ending) {
        _ending = true;
        _context.shards.Post(_shard, [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->EndMatch();
        });
    }
    TakeUp();
}

void HostedTable::OnJoined() {
    _joined = true;
    _slot = _context.service.Rooms().Find(_room);
    Multiplayer::RoomMaster::Timing timing;
    _network->RoomControl().onPlayerLeftRoom.Add([this](const Norvane::Multiplayer::Player& p) {
        if (_match && !p.IsInactive) _leftAfter[p.UserId] = _actionsApplied;
    });
    _roomMaster = std::make_unique<Multiplayer::RoomMaster>(*_network, timing);
    _roomMaster->onSystemLine = [this](const std::string& key, const std::vector<std::string>& args, TeamsName team) {
        SayOnChat(key, args, team);
    };
    _roomMaster->Start();
}

// The room's line as a chat record that names its key: every player's panel writes it in its own
// language (the server has none).
void HostedTable::SayOnChat(const std::string& key, const std::vector<std::string>& args, TeamsName team) {
    nlohmann::json line = {{"sender", HOST_NICKNAME},
                           {"message", "<align=center><b><i>[ZQ_SYSTEM]" + key + "</i></b></align>"},
                           {"senderTeam", static_cast<int>(team)},
                           {"notify", false},
                           {"key", key},
                           {"args", args}};
    _context.service.Rooms().PostLine(_room, HOST_USER_ID, line.dump());
}

void HostedTable::OnEvent(const EventData& event) {
    // Its own start signal, back from the room: the match begins here as on every player's client.
    if (event.Code == C::EvtRoomStartGame && Room() && event.Sender == _network->Client().LocalPlayer().ActorNumber && !_match)
        StartMatch();
}

MatchOptions HostedTable::RoomOptionsOf(const Norvane::Multiplayer::Room& room) const {
    const auto& props = room.CustomProperties;
    MatchOptions o;
    auto mode = props.find(ZQRoomProperties::GAME_MODE);
    o.mode = mode != props.end() && mode->is_string() && mode->get<std::string>() == ToString(GameMode::Mineiro) ? GameMode::Mineiro
                                                                                                              : GameMode::Paulista;
    o.seats = room.MaxPlayers;
    o.sets = IntProp(props, ZQRoomProperties::SETS_COUNT).value_or(1);
    o.deck = IntProp(props, ZQRoomProperties::DECK_TYPE).value_or(0) == 1 ? DeckType::Dirty : DeckType::Clean;
    o.ironHand = IntProp(props, ZQRoomProperties::IRON_HAND).value_or(ZQRoomProperties::IRON_HAND_WHEN_MISSING) == 1
                     ? IronHandType::NotVisible
                     : IronHandType::Visible;
    o.table = IntProp(props, ZQRoomProperties::TABLE).value_or(ZQRoomProperties::TABLE_WHEN_MISSING) == 1 ? TableType::Alternative
                                                                                                          : TableType::Classic;
    o.botLevel = IntProp(props, ZQRoomProperties::BOT_LEVEL).value_or(0) == 1 ? BotLevel::Expert : BotLevel::Normal;
    return o;
}

void HostedTable::StartMatch() {
    const auto* room = Room();
    auto it = room->CustomProperties.find(ZQRoomProperties::TEAMS_LIST);
    std::optional<RoomTeamListProp> teams;
    if (it != room->CustomProperties.end() && it->is_string()) teams = Core::FromJson<RoomTeamListProp>(it->get<std::string>(), "Teams");
    if (!teams) {
        ServerLog::Errorf("Room {} started without its teams", _room);
        return;
    }
    const MatchOptions options = RoomOptionsOf(*room);
    _options = options;
    ++_matches;
    if (_context.counters) ++_context.counters->matchesStarted;
    _startedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    _turnLines.clear();
    _seatNames.clear();
    _actionsApplied = 0;
    _leftAfter.clear();
    _accounts.clear();
    for (const auto* list : {&teams->teamA, &teams->teamB})
        for (const auto& id : *list) _accounts[id] = _context.service.Users().AccountOf(id);
    _lastTeams = teams;
    _recorder.reset();
    _table.reset();
    _match.reset();
    _ending = false;
    _match = std::make_unique<Multiplayer::ZQGameNetworkController>(*_network);
    _match->Initialize(room->MaxPlayers, *teams);
    const int seconds = _context.decisionSeconds > 0 ? _context.decisionSeconds : DecisionSeconds();
    _table = std::make_unique<Multiplayer::HeadlessOnlineTable>(*_match, Multiplayer::GameSettingsMultiplayer(seconds, false));
    auto& game = _table->Game();
    game.SetMatchOptions(options);
    game.onLeftMatch = [](bool) {};
    _table->Logic().onSeated = [this] {
        NoteSeats();
        RecordTurns();
    };
    ServerLog::Infof("Room {}: the server deals a {} match of {} seats", _room, ToString(options.mode), options.seats);
    _table->Logic().Start();
}

// The match is over here: the room goes back to waiting for its players, who come back to it from
// their end screens, for the next one. The ended match stays until then: a player who dropped near
// the end is still brought up to date from it.
void HostedTable::EndMatch() {
    _waiting.clear();
    RecordResult();
    if (_roomMaster && Room()) _roomMaster->Start(_lastTeams, true);
}

void HostedTable::RoomClosed() {
    if (_closed) return;
    // Every player left before the match ended (the room outlives its last player a while, so the
    // table has heard them all go): it counts for each of them as leaving does, and has no winner.
    // A server that stops closes its rooms with their players still in them: those matches are
    // nobody's fault and are not recorded.
    if (_match && _table && _table->Game().MultiplayerDealer() && !_table->Game().MatchEnded() &&
        SeatsLeft(false).size() == _table->Game().Players().size())
        RecordResult();
    _closed = true;
    _routines.StopAll();
    if (_roomMaster) _roomMaster->Stop();
    _recorder.reset();
    _table.reset();
    _match.reset();
    Connection()->Close("room-closed");
}

// What a player raised, before anyone else has it. Everything the room relayed before it is taken
// in first, so the table judges it where the room's order puts it.
void HostedTable::Screen(RaisedEvent raised) {
    if (_closed) return;
    std::optional<TableCpuSpan> cpu;
    if (_context.counters) cpu.emplace(*_context.counters);
    Service();
    auto route = Multiplayer::Messages::RouteOf(static_cast<std::uint8_t>(raised.code < 0 ? 0 : raised.code));
    if (!route) return;  // not one of ours: nobody would read it
    if (route->masterOnly) {
        ServerLog::Warningf("Room {}: refused event {} from actor {}: only the master sends it", _room, raised.code, raised.actor);
        return;
    }
    auto event = EventOf(*raised.frame);
    if (!event) return;
    switch (raised.code) {
        case C::EvtRoomChangeTeam:
        case C::EvtRoomHostAction:
            _pipe->FromService(raised.frame);
            Service();
            return;
        case C::EvtPlayerSendSignal: return Pass(raised);
        case C::EvtDealerPlayerJoiningAskForMatchUpdate:
        case C::EvtDealerNotifyMasterMatchUpdated:
            if (_match) _match->TakeUp(*event);
            return;
        default: break;
    }
    if (!IsAction(raised.code)) {
        // Readiness, the game's set-up and going away: the table hears them and so does everyone.
        if (_match) _match->TakeUp(*event);
        return Pass(raised);
    }
    if (_waiting.size() >= MAX_WAITING_ACTIONS) {
        ServerLog::Warningf("Room {}: actor {} sends more actions than the table can hold; dropped", _room, raised.actor);
        return;
    }
    // An action is everyone's to apply, whoever the player meant it for.
    raised.receivers = 1;
    raised.targets.clear();
    if (raised.code == C::EvtDealerPlayerUseCard) TurnUpBlindCard(raised, *event);
    _waiting.push_back({std::move(raised), std::move(*event), Now(), std::chrono::steady_clock::now()});
    TakeUp();
}

// Actions in the order they came, each as soon as the table has reached its decision: applied, it
// goes on to everyone; refused, to nobody.
void HostedTable::TakeUp() {
    while (!_waiting.empty()) {
        Waiting& head = _waiting.front();
        std::optional<bool> applied = _match ? _match->TakeUp(head.event) : std::optional<bool>(false);
        if (!applied) {
            if (Now() - head.since < ACTION_WAIT_LIMIT_SECONDS) break;
            ServerLog::Warningf("Room {}: dropped event {} of actor {}: the match never reached it", _room, head.raised.code, head.raised.actor);
        } else if (*applied) {
            Pass(head.raised);
            if (_context.counters) _context.counters->actionLatency.Record(_shard, std::chrono::steady_clock::now() - head.arrived);
        }
        _waiting.pop_front();
    }
    if (!_waiting.empty() && !_takingUp) _takingUp = _routines.Start(KeepTakingUp());
}

// Once a frame while actions wait: the table moves on by itself (its own steps, its timers).
Core::Routine HostedTable::KeepTakingUp() {
    while (!_waiting.empty()) {
        co_await Core::WaitFrame{};
        TakeUp();
    }
    _takingUp = 0;
}

// A card of a blind iron hand, named by its proof alone (its player cannot see it): the table,
// which dealt it, writes the card and its secret in, so every player can check it as any other.
void HostedTable::TurnUpBlindCard(RaisedEvent& raised, EventData& event) {
    using Play = Multiplayer::Messages::ZQ_DealerPlayerUseCardRequest;
    const char* key = Multiplayer::Messages::ZQEventsKeys::KeyDealerPlayerUseCard;
    Multiplayer::DealerMultiplayer* dealer = _table ? _table->Game().MultiplayerDealer() : nullptr;
    auto play = Multiplayer::Messages::ReadEventRecord<Play>(event, key);
    if (!dealer || !play || !play->card.IsHidden() || play->isHided || !dealer->IsIronHand()) return;
    const auto* entry = dealer->Proofs().Find(play->playerID, play->proof);
    if (!entry || entry->nonce.empty()) return;
    play->card = entry->card;
    play->nonce = entry->nonce;
    event.CustomData = Multiplayer::Messages::MakeEventContent(key, *play);
    raised.frame = MakeText(R"({"op":"event","code":)" + std::to_string(raised.code) + R"(,"sender":)" + std::to_string(raised.actor) +
                            R"(,"content":)" + event.CustomData.dump() + "}");
}

// Every turn of the match, from the seating on (the first deal comes later): into the server's
// log, and kept for the match's record where the server keeps accounts.
void HostedTable::RecordTurns() {
    const bool accounts = _context.service.AccountsOf() != nullptr;
    if ((!_context.log && !accounts) || _recorder || !_table || !_table->Game().MultiplayerDealer()) return;
    _recorder = std::make_unique<Multiplayer::TurnRecorder>(
        *_table->Game().MultiplayerDealer(),
        Multiplayer::TurnRecorder::Match{_matches - 1, _room, ToString(_options.mode), ToString(_options.deck), _options.seats});
    _recorder->onTurn = [this, accounts](const TurnTrace& turn) {
        const std::string line = turn.ToJsonLine();
        if (_context.log) _context.log->Write(line);
        if (accounts) _turnLines.push_back(line);
    };
}

// Each seat's name as the players saw it when the match began (a bot that takes a leaver's seat
// shows its own), and from then on every action the table applies.
void HostedTable::NoteSeats() {
    for (Player* p : _table->Game().Players()) _seatNames[p->SeatId()] = p->PlayerProfile().nickName;
    _table->Game().MultiplayerDealer()->onActionApplied.Add([this](const auto&) { ++_actionsApplied; });
}

// The seats whose players left the match before it was decided: out of the room now, and, where
// the match ended, gone before the table applied its last action. The table sees everything in
// the room's order, and its players see an action only once it has applied it, so a player who
// left from the end screen left after that action, even while the table itself was still
// finishing the last turn (the players' clients run a few frames ahead of it there).
std::set<int> HostedTable::SeatsLeft(bool ended) const {
    std::set<int> seats;
    for (Player* p : _table->Game().Players()) {
        const std::string& user = static_cast<Multiplayer::PlayerOnline*>(p)->OnlineUserID;
        if (_match->FindRoomPlayer(user)) continue;
        auto left = _leftAfter.find(user);
        if (!ended || left == _leftAfter.end() || left->second < _actionsApplied) seats.insert(p->SeatId());
    }
    return seats;
}

// Who sat where with which account, who left the match, every set's points and the winner (none
// for a match that did not end): the server knows every one for certain, having dealt the match.
void HostedTable::RecordResult() {
    Accounts::AccountsService* accounts = _context.service.AccountsOf();
    Multiplayer::DealerMultiplayer* dealer = _table ? _table->Game().MultiplayerDealer() : nullptr;
    if (!accounts || !dealer) return;
    auto& game = _table->Game();
    const std::set<int> left = SeatsLeft(game.MatchEnded());
    EndedMatch ended;
    ended.nodeId = _context.nodeId;
    ended.room = _room;
    ended.number = _matches;
    ended.options = _options;
    ended.startedMs = _startedMs;
    ended.endedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (Player* p : game.Players()) {
        auto* seat = static_cast<Multiplayer::PlayerOnline*>(p);
        const auto account = _accounts.find(seat->OnlineUserID);
        const auto name = _seatNames.find(seat->SeatId());
        ended.seats.push_back({seat->SeatId(), account == _accounts.end() ? std::string() : account->second,
                               name == _seatNames.end() ? seat->PlayerProfile().nickName : name->second, left.count(seat->SeatId()) > 0});
    }
    ended.turns = std::move(_turnLines);
    _turnLines.clear();
    Accounts::RatedMatchResult r = MatchResultOf(std::move(ended), dealer->GameMatch());
    accounts->RecordMatch(std::move(r));
}

void HostedTable::Pass(const RaisedEvent& event) {
    TableCpuSpan::Aside relay;
    if (auto slot = _slot.lock()) _context.service.Rooms().Forward(slot, event);
}

}  // namespace ZQ::Server
