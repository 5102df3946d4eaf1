/*
 * Keeps a room's teams, host and lock in step with the players in it, and sends the start signal
 * once the seats are filled. Start() subscribes to the room's callbacks; entries, departures and
 * requests then change the teams, the host or the lock, and each change is written to the room's
 * custom properties. Follow() derives from that state whether the room is open and whether the
 * countdown runs, so it comes last after a change in occupancy or lock. SendStart() ends in
 * Stop(), so the next gathering needs a new Start().
 */
#include "online/room/room_master.h"

#include <algorithm>

#include "core/json_record.h"
#include "core/log.h"
#include "net/controller/network_controller.h"
#include "net/controller/room_control.h"
#include "online/messages/zq_event_envelope.h"
#include "online/messages/zq_event_filter.h"
#include "online/messages/zq_event_sender.h"
#include "online/messages/zq_events_code.h"
#include "online/messages/zq_events_keys.h"
#include "online/messages/zq_player_properties.h"
#include "online/messages/zq_room_properties.h"
#include "online/room/team_placement.h"

namespace ZQ::Multiplayer {

using Core::Log;
using Messages::RoomTeamListProp;
using Messages::ZQEventsCode;
using Messages::ZQEventsKeys;
using Messages::ZQPlayerProperties;
using Messages::ZQRoomProperties;
using Norvane::Multiplayer::EventData;
using Norvane::Multiplayer::Properties;

namespace {
// The chat's system lines, in the keys its panel knows.
constexpr const char* LINE_JOINED = "txt_chat_system_join";
constexpr const char* LINE_CREATED = "txt_chat_system_player-created";
constexpr const char* LINE_LEFT = "txt_chat_system_left";
constexpr const char* LINE_MOVED = "txt_chat_system_moved";
constexpr const char* LINE_SWAPPED = "txt_chat_system_swapped";
constexpr const char* LINE_REMOVED = "txt_chat_system_removed";
constexpr const char* LINE_NEW_HOST = "txt_chat_system_new-master";
constexpr const char* LINE_LOCKED = "txt_chat_system_locked";
constexpr const char* LINE_UNLOCKED = "txt_chat_system_unlocked";
constexpr const char* LINE_BOTS = "txt_chat_system_start-bots";
}  // namespace

// Searching backwards from position 0 tests the beginning alone: "bot-3" matches, "robot-3" does
// not.
bool RoomMaster::IsBotSeat(const std::string& userId) { return userId.rfind(BOT_SEAT_PREFIX, 0) == 0; }

bool RoomMaster::EveryoneBack(const Norvane::Multiplayer::Room& room) {
    int active = 0, inRoom = 0;
    for (const auto& [actor, player] : room.Players) {
        // Inactive players are passed over, so somebody who dropped out of the match does not hold
        // up the next one.
        if (player.IsInactive) continue;
        ++active;
        // A player with no status, or one that is not text, counts as not yet back.
        auto it = player.CustomProperties.find(ZQPlayerProperties::STATUS);
        if (it != player.CustomProperties.end() && it->is_string() && it->get<std::string>() == ZQPlayerProperties::STATUS_IN_ROOM)
            ++inRoom;
    }
    // Without the first test a room with no active player would pass as complete, since 0 equals
    // 0.
    return active > 0 && inRoom == active;
}

RoomMaster::RoomMaster(NetworkController& network, Timing timing) : _network(network), _timing(timing) {}

RoomMaster::~RoomMaster() { Stop(); }

// Null outside a room; the helpers below turn that into false, 0 or no player.
const Norvane::Multiplayer::Room* RoomMaster::Room() const { return _network.Client().CurrentRoom(); }

bool RoomMaster::HeldByServer() const { return Room() && Room()->HeldByServer(); }

int RoomMaster::Capacity() const { return Room() ? Room()->MaxPlayers : 0; }

// Active players only: one who dropped out of a match and may still come back holds no seat here.
int RoomMaster::ActivePlayers() const {
    const auto* room = Room();
    if (!room) return 0;
    return static_cast<int>(std::count_if(room->Players.begin(), room->Players.end(), [](const auto& p) { return !p.second.IsInactive; }));
}

// Outside a room both numbers are 0, so the capacity test keeps that case from counting as full.
bool RoomMaster::Full() const { return Capacity() > 0 && ActivePlayers() == Capacity(); }

// With activeOnly false the search also finds players who dropped out, which Carry() needs for
// removing one of them.
const RoomMaster::RoomPlayer* RoomMaster::FindPlayer(const std::string& userId, bool activeOnly) const {
    const auto* room = Room();
    if (!room || userId.empty()) return nullptr;
    for (const auto& [actor, player] : room->Players)
        if (player.UserId == userId && (!activeOnly || !player.IsInactive)) return &player;
    return nullptr;
}

// The player who has been in the room longest.
const RoomMaster::RoomPlayer* RoomMaster::FirstActivePlayer() const {
    const auto* room = Room();
    if (!room) return nullptr;
    // The first active entry is taken, so the choice of the longest present rests on the order in
    // which Players is walked.
    for (const auto& [actor, player] : room->Players)
        if (!player.IsInactive) return &player;
    return nullptr;
}

// Somebody in neither team reads as team B. That is enough for colouring a chat line; code that
// must know whether a seat is held asks TeamPlacement directly.
TeamsName RoomMaster::TeamOf(const std::string& userId) const {
    return TeamPlacement::TeamOf(_teams, userId).value_or(TeamsName::B) == TeamsName::A ? TeamsName::A : TeamsName::B;
}

void RoomMaster::Start(const std::optional<RoomTeamListProp>& teams, bool waitForReturn) {
    // Ends an earlier run first, so that callbacks are not subscribed twice and no old countdown
    // goes on.
    Stop();
    const auto* room = Room();
    if (!room) {
        Log::Error("The room's master started outside a room");
        return;
    }
    _running = true;
    // An empty value differs from both open and closed, which makes the first Follow() send the
    // room's state whatever it was before.
    _publishedOpen.reset();
    _teams = {};
    Subscribe();
    // A host's lock holds through a match (this master keeps it: the room was locked for the match
    // meanwhile); a master taking the room over, or a new room, starts unlocked.
    if (!waitForReturn) _hostLocked = false;
    // Also undoes the lock that SendStart() wrote for the last match, unless the host's own lock
    // still stands.
    SetLocked(_hostLocked);
    if (teams) {
        // Only ids of active players are carried over, so players who left and bot seats from the
        // last match free their places.
        for (const auto& id : teams->teamA)
            if (FindPlayer(id, true)) _teams.teamA.push_back(id);
        for (const auto& id : teams->teamB)
            if (FindPlayer(id, true)) _teams.teamB.push_back(id);
    }
    // The wait has to be running before Follow() below, or a full room would begin counting down
    // while players are still in the match.
    if (waitForReturn) _returnWait = _routines.Start(WaitForReturn());
    for (const auto& [actor, player] : room->Players)
        if (!player.IsInactive) TeamPlacement::AddPlayer(_teams, player.UserId, Capacity());
    // Where a player's client is the master, that player is the host; where the server holds the
    // room, the host stays whom the room last named while that player is here.
    std::string host;
    // On a server-held room the published host is kept if active, then the first active player is
    // tried; with nobody here the id stays empty and the first to enter takes the role.
    if (!HeldByServer()) host = _network.Client().LocalPlayer().UserId;
    else if (auto it = room->CustomProperties.find(ZQRoomProperties::HOST_PLAYER);
             it != room->CustomProperties.end() && it->is_string() && FindPlayer(it->get<std::string>(), true))
        host = it->get<std::string>();
    else if (const RoomPlayer* first = FirstActivePlayer())
        host = first->UserId;
    // Cleared so that TakeHost() does not return early for an unchanged host and the property is
    // written again for this run.
    _hostId.clear();
    TakeHost(host);
    Publish();
    // A room the server holds that its creator entered before the server took it up.
    if (HeldByServer() && !teams && !host.empty())
        if (const RoomPlayer* creator = FindPlayer(host, true)) Line(LINE_CREATED, *creator);
    Follow();
}

void RoomMaster::Stop() {
    // A second call does nothing. Teams, host and host lock are left as they are: the getters
    // still serve them, and a Start() that waits for returning players keeps the lock.
    if (!_running) return;
    _running = false;
    _routines.StopAll();
    _countdown = _returnWait = 0;
    Unsubscribe();
}

void RoomMaster::Subscribe() {
    auto& room = _network.RoomControl();
    _enteredSub = room.onPlayerEnteredRoom.Add([this](const RoomPlayer& p) { OnEntered(p); });
    _leftSub = room.onPlayerLeftRoom.Add([this](const RoomPlayer& p) { OnLeft(p); });
    _eventSub = room.onEventCallback.Add([this](const EventData& e) { OnEvent(e); });
}

void RoomMaster::Unsubscribe() {
    auto& room = _network.RoomControl();
    room.onPlayerEnteredRoom.Remove(_enteredSub);
    room.onPlayerLeftRoom.Remove(_leftSub);
    room.onEventCallback.Remove(_eventSub);
    // The ids go back to 0 with the handlers gone; the next Subscribe() fills them again.
    _enteredSub = _leftSub = _eventSub = 0;
}

void RoomMaster::OnEntered(const RoomPlayer& player) {
    if (!TeamPlacement::AddPlayer(_teams, player.UserId, Capacity())) {
        Log::Errorf("Player {} finds both teams full", player.NickName);
        return;
    }
    // The first player into a room the server holds is its creator, and its host.
    const bool creator = _hostId.empty();
    if (creator) TakeHost(player.UserId);
    Publish();
    Line(creator ? LINE_CREATED : LINE_JOINED, player);
    Follow();
}

void RoomMaster::OnLeft(const RoomPlayer& player) {
    // Read before the removal below, after which the player would be in no team and the line would
    // always say B.
    const TeamsName team = TeamOf(player.UserId);
    const bool listed = TeamPlacement::TeamOf(_teams, player.UserId).has_value();
    _teams.RemovePlayer(player.UserId);
    // The departure of somebody who held no seat leaves the published list as it was.
    if (listed) Publish();
    // A removed player's going was said already.
    if (!_removed.erase(player.UserId) && onSystemLine) onSystemLine(LINE_LEFT, {player.NickName}, team);
    // A host who goes hands the role to whoever has been in the room longest.
    if (player.UserId == _hostId) {
        // Cleared before the search, so a room left without active players has no host and the
        // next to enter becomes one.
        _hostId.clear();
        if (const RoomPlayer* next = FirstActivePlayer()) {
            TakeHost(next->UserId);
            if (HeldByServer()) Line(LINE_NEW_HOST, *next);
        }
    }
    // If the room was full, this stops the countdown and opens the room again, unless the host's
    // lock holds.
    Follow();
}

void RoomMaster::OnEvent(const EventData& event) {
    if (event.Code != ZQEventsCode::EvtRoomChangeTeam && event.Code != ZQEventsCode::EvtRoomHostAction) return;
    if (!Messages::ZQEventFilter::Accept(event, Room())) return;
    if (event.Code == ZQEventsCode::EvtRoomHostAction) {
        auto action = Messages::ReadEventRecord<HostAction>(event, ZQEventsKeys::KeyRoomHostAction);
        // The asker is the event's sender, not a value from the request, and Carry() compares that
        // player with the host.
        if (action) Carry(event.Sender, *action);
        return;
    }
    const auto& content = event.CustomData;
    auto team = content.find(ZQEventsKeys::KeyRoomChangeTeam_TeamName);
    auto id = content.find(ZQEventsKeys::KeyRoomChangeTeam_Player);
    if (team == content.end() || !team->is_number_integer() || id == content.end() || !id->is_string()) return;
    const int wanted = team->get<int>();
    // The number is cast to a team only after it has matched A or B; other values are dropped.
    if (wanted != static_cast<int>(TeamsName::A) && wanted != static_cast<int>(TeamsName::B)) return;
    if (const RoomPlayer* player = FindPlayer(id->get<std::string>(), true)) Move(*player, static_cast<TeamsName>(wanted));
}

void RoomMaster::Move(const RoomPlayer& player, TeamsName team) {
    if (TeamPlacement::TeamOf(_teams, player.UserId) == team) return;
    // Tested before the seat is given up, so a player who asks for a full team keeps the one held
    // now.
    if (TeamPlacement::TeamIsFull(_teams, team, Capacity())) return;
    _teams.RemovePlayer(player.UserId);
    TeamPlacement::AddPlayer(_teams, player.UserId, Capacity(), team);
    Publish();
}

// Always returns false, so a caller can log the reason and refuse in a single return.
bool RoomMaster::Refuse(const HostAction& action, const std::string& why) const {
    Log::Warningf("Refused the host's tool \"{}\": {}", action.action, why);
    return false;
}

bool RoomMaster::Carry(int askerActor, const HostAction& action) {
    using A = Messages::ZQRoomHostActions;
    const auto* room = Room();
    // SendStart() stops the master, so this is what turns the host's tools away during a match.
    if (!_running || !room) return Refuse(action, "the room is not gathering");
    auto asker = room->Players.find(askerActor);
    if (asker == room->Players.end() || asker->second.IsInactive || asker->second.UserId != _hostId)
        return Refuse(action, "only the room's host may use it");
    // Locking and starting name no player, so they are settled before the target is looked up.
    if (action.action == A::LOCK) return CarryLock(action.locked);
    if (action.action == A::START) return StartWithBots();
    // Inactive players are included because a removal may be aimed at one; moving, swapping and
    // handing on each turn them away below.
    const RoomPlayer* target = FindPlayer(action.target, false);
    if (!target) return Refuse(action, "that player is not in the room");
    if (action.action == A::MOVE) return target->IsInactive ? Refuse(action, "that player is away") : CarryMove(*target);
    if (action.action == A::REMOVE) return target->UserId == _hostId ? Refuse(action, "the host cannot remove itself") : CarryRemove(*target);
    if (action.action == A::HAND_ON) {
        if (target->UserId == _hostId) return Refuse(action, "that player is the host already");
        return target->IsInactive ? Refuse(action, "that player is away") : CarryHandOn(*target);
    }
    if (action.action == A::SWAP) {
        const RoomPlayer* other = FindPlayer(action.other, true);
        if (!other || target->IsInactive) return Refuse(action, "both players must be in the room");
        if (other->UserId == target->UserId) return Refuse(action, "a player cannot swap with itself");
        return CarrySwap(*target, *other);
    }
    return Refuse(action, "no such tool");
}

bool RoomMaster::CarryMove(const RoomPlayer& target) {
    auto team = TeamPlacement::TeamOf(_teams, target.UserId);
    if (!team) return false;
    const TeamsName other = *team == TeamsName::A ? TeamsName::B : TeamsName::A;
    // With no free seat on the other side a move cannot be done; a swap still can, as it needs
    // none.
    if (TeamPlacement::TeamIsFull(_teams, other, Capacity())) return Refuse(Messages::HostActionOf("move"), "the other team is full");
    Move(target, other);
    // Said after the move, so the line carries the player's new team.
    Line(LINE_MOVED, target);
    return true;
}

bool RoomMaster::CarrySwap(const RoomPlayer& a, const RoomPlayer& b) {
    // The pointers lead into the team lists themselves, so the exchange keeps both positions: A
    // [p, q] and B [r, s], swapping p and s, become A [s, q] and B [r, p].
    std::string* seatA = nullptr;
    std::string* seatB = nullptr;
    for (auto* team : {&_teams.teamA, &_teams.teamB})
        for (auto& id : *team) {
            if (id == a.UserId) seatA = &id;
            if (id == b.UserId) seatB = &id;
        }
    // Checked before anything is written, so a swap with an unseated player changes neither list.
    if (!seatA || !seatB) return Refuse(Messages::HostActionOf("swap"), "both players must hold seats");
    std::swap(*seatA, *seatB);
    Publish();
    Line(LINE_SWAPPED, {a.NickName, b.NickName}, a.UserId);
    return true;
}

bool RoomMaster::CarryRemove(const RoomPlayer& target) {
    // This only sends the request; the seat is freed when the departure comes back through
    // OnLeft().
    if (!_network.Client().OpRemovePlayer(target.ActorNumber)) return Refuse(Messages::HostActionOf("remove"), "the request could not be sent");
    // Noted only once the request is sent, so a failed one does not silence the line for a later,
    // ordinary departure.
    _removed.insert(target.UserId);
    Line(LINE_REMOVED, target);
    return true;
}

bool RoomMaster::CarryHandOn(const RoomPlayer& target) {
    // Written while this client is still the master, because only the master may write the host
    // property.
    TakeHost(target.UserId);
    // Where a player's client is the master, the role goes with the host's (the new master says so
    // on its screen, as any new master does).
    if (!HeldByServer()) {
        _network.Client().OpSetMasterClient(target.ActorNumber);
        Stop();
        return true;
    }
    Line(LINE_NEW_HOST, target);
    return true;
}

bool RoomMaster::CarryLock(bool locked) {
    // Asking for the state already in force succeeds without another write or chat line.
    if (_hostLocked == locked) return true;
    _hostLocked = locked;
    SetLocked(locked);
    if (const RoomPlayer* host = FindPlayer(_hostId, true)) Line(locked ? LINE_LOCKED : LINE_UNLOCKED, *host);
    // SetLocked() wrote only the property; Follow() closes or opens the room itself. A countdown
    // in a full room goes on, as it depends on the seats and not on the lock.
    Follow();
    return true;
}

// Every seat nobody holds goes to a bot, named in the teams by a bot's seat id: the match's master
// gives a seat whose id is no player of the room a bot at the seating.
bool RoomMaster::StartWithBots() {
    if (WaitingForReturn()) return Refuse(Messages::HostActionOf("start"), "players are still coming back from the match");
    // With an active player for every seat there is nothing to fill, so the usual start is sent.
    if (Full()) return SendStart();
    if (ActivePlayers() == 0) return false;
    int n = 0;
    // With capacity 4 and two players placed, the loop adds "bot-1" and "bot-2". It stops early if
    // a seat is refused, and SendStart() then turns the start down for lack of names.
    while (_teams.TotalPlayers() < Capacity())
        if (!TeamPlacement::AddPlayer(_teams, BOT_SEAT_PREFIX + std::to_string(++n), Capacity())) break;
    // The list naming the bots goes out before the start signal, so the seating can be read from
    // it.
    Publish();
    if (const RoomPlayer* host = FindPlayer(_hostId, true)) Line(LINE_BOTS, *host);
    return SendStart();
}

void RoomMaster::TakeHost(const std::string& userId) {
    // An unchanged host causes no write, which is why Start() clears the id when it wants one.
    if (userId == _hostId) return;
    _hostId = userId;
    PublishHost();
}

void RoomMaster::PublishHost() {
    Properties changes = Properties::object();
    changes[ZQRoomProperties::HOST_PLAYER] = _hostId;
    _network.Client().OpSetRoomProperties(changes);
}

void RoomMaster::Publish() {
    Properties changes = Properties::object();
    // The whole list is written each time, not the difference, so _teams must be complete before
    // the call.
    changes[ZQRoomProperties::TEAMS_LIST] = Core::ToJson(_teams);
    _network.Client().OpSetRoomProperties(changes);
    if (onChanged) onChanged();
}

void RoomMaster::SetLocked(bool locked) {
    Properties changes = Properties::object();
    // Changes the property alone and leaves _hostLocked as it is, so SendStart() can lock the room
    // for a match without passing for the host's wish.
    changes[ZQRoomProperties::Room_Locked_State] = static_cast<int>(locked ? Messages::RoomStatus::Locked : Messages::RoomStatus::Unlocked);
    _network.Client().OpSetRoomProperties(changes);
}

void RoomMaster::Follow() {
    // Once stopped, the master must neither open the room nor begin a countdown.
    if (!_running) return;
    const bool full = Full();
    // A full room takes no newcomers, nor does one its host locked; one that loses a player opens again.
    const bool open = !full && !_hostLocked;
    // The new state is remembered only if the request went out, so the next call tries again after
    // a failure and an unchanged state is not sent twice.
    if (_publishedOpen != open && _network.Client().OpSetRoomOptions(open, std::nullopt, std::nullopt)) _publishedOpen = open;
    if (!full) {
        // Dropping below full cancels the countdown; when the seats fill again it starts over from
        // its full length.
        if (_countdown) _routines.Stop(_countdown);
        _countdown = 0;
    } else if (!CountingDown() && !WaitingForReturn()) {
        // Only one countdown runs at a time, and none during the wait for returning players;
        // WaitForReturn() calls back here when it is over.
        _countdown = _routines.Start(Countdown());
    }
    if (onChanged) onChanged();
}

void RoomMaster::Line(const std::string& key, const RoomPlayer& player) {
    // The local player gets no line about its own joining.
    if (key == LINE_JOINED && player.IsLocal) return;
    Line(key, {player.NickName}, player.UserId);
}

void RoomMaster::Line(const std::string& key, std::vector<std::string> args, const std::string& aboutUserId) {
    if (onSystemLine) onSystemLine(key, args, TeamOf(aboutUserId));
}

Core::Routine RoomMaster::Countdown() {
    // With the default of 10, onChanged is called for 10 down to 1, a second apart, and the start
    // follows one second after the 1.
    for (_secondsLeft = _timing.countdownSeconds; _secondsLeft > 0; --_secondsLeft) {
        if (onChanged) onChanged();
        co_await Core::WaitSeconds{1.0f};
    }
    // Cleared first, so CountingDown() is already false for whatever SendStart() sets off.
    _countdown = 0;
    // This has to stay the last step: a start that goes through calls Stop(), which stops all
    // routines, this one included.
    SendStart();
}

bool RoomMaster::SendStart() {
    // The second way to be ready: with capacity 4, three players and "bot-1" the room is not full,
    // yet all four seats are named.
    const bool seatsNamed = _teams.TotalPlayers() == Capacity() && Capacity() > 0;
    if (!_running || !(Full() || seatsNamed) || WaitingForReturn()) return false;
    auto& client = _network.Client();
    client.OpSetRoomOptions(std::nullopt, std::nullopt, 0);
    Messages::ZQEventSender::SendStartGame(_network);
    SetLocked(true);
    Log::Infof("Match start: team A {}, team B {}", _teams.teamA.size(), _teams.teamB.size());
    // From here on departures no longer reach OnLeft(), which would otherwise rewrite the teams
    // and could reopen the room during the match.
    Stop();
    return true;
}

// Every second: the room can start again once every active player has come back to it.
Core::Routine RoomMaster::WaitForReturn() {
    for (;;) {
        // Read anew on each pass, as the room may have changed or gone during the wait.
        const auto* room = Room();
        if (room && EveryoneBack(*room)) break;
        co_await Core::WaitRealSeconds{_timing.returnCheckSeconds};
    }
    // Cleared before Follow(), which would otherwise still see a wait in progress and not start
    // the countdown of a full room.
    _returnWait = 0;
    Follow();
}

}  // namespace ZQ::Multiplayer
