#include "online/room/room_master.h"

#include <algorithm>

#include "core/json_record.h"
#include "core/log.h"
#include "net/controller/network_controller.h"
#include "net/controller/room_control.h"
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
constexpr const char* LINE_LEFT = "txt_chat_system_left";
}  // namespace

RoomMaster::RoomMaster(NetworkController& network, Timing timing) : _network(network), _timing(timing) {}

RoomMaster::~RoomMaster() { Stop(); }

const Norvane::Multiplayer::Room* RoomMaster::Room() const { return _network.Client().CurrentRoom(); }

int RoomMaster::Capacity() const { return Room() ? Room()->MaxPlayers : 0; }

// Active players only: one who dropped out of a match and may still come back holds no seat here.
int RoomMaster::ActivePlayers() const {
    const auto* room = Room();
    if (!room) return 0;
    return static_cast<int>(std::count_if(room->Players.begin(), room->Players.end(), [](const auto& p) { return !p.second.IsInactive; }));
}

bool RoomMaster::Full() const { return Capacity() > 0 && ActivePlayers() == Capacity(); }

const RoomMaster::RoomPlayer* RoomMaster::FindPlayer(const std::string& userId, bool activeOnly) const {
    const auto* room = Room();
    if (!room || userId.empty()) return nullptr;
    for (const auto& [actor, player] : room->Players)
        if (player.UserId == userId && (!activeOnly || !player.IsInactive)) return &player;
    return nullptr;
}

TeamsName RoomMaster::TeamOf(const std::string& userId) const {
    return TeamPlacement::TeamOf(_teams, userId).value_or(TeamsName::B) == TeamsName::A ? TeamsName::A : TeamsName::B;
}

void RoomMaster::Start(const std::optional<RoomTeamListProp>& finishedMatch) {
    Stop();
    const auto* room = Room();
    if (!room) {
        Log::Error("The room's master started outside a room");
        return;
    }
    _running = true;
    _publishedOpen.reset();
    _teams = {};
    Subscribe();
    SetLocked(false);
    if (finishedMatch) {
        // Back from a match: its teams, without the players who did not come back.
        for (const auto& id : finishedMatch->teamA)
            if (FindPlayer(id, true)) _teams.teamA.push_back(id);
        for (const auto& id : finishedMatch->teamB)
            if (FindPlayer(id, true)) _teams.teamB.push_back(id);
        _returnWait = _routines.Start(WaitForReturn());
    }
    for (const auto& [actor, player] : room->Players)
        if (!player.IsInactive) TeamPlacement::AddPlayer(_teams, player.UserId, Capacity());
    Publish();
    Follow();
}

void RoomMaster::Stop() {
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
    _enteredSub = _leftSub = _eventSub = 0;
}

void RoomMaster::OnEntered(const RoomPlayer& player) {
    if (!TeamPlacement::AddPlayer(_teams, player.UserId, Capacity())) {
        Log::Errorf("Player {} finds both teams full", player.NickName);
        return;
    }
    Publish();
    Line(LINE_JOINED, player);
    Follow();
}

void RoomMaster::OnLeft(const RoomPlayer& player) {
    const TeamsName team = TeamOf(player.UserId);
    const bool listed = TeamPlacement::TeamOf(_teams, player.UserId).has_value();
    _teams.RemovePlayer(player.UserId);
    if (listed) Publish();
    if (onSystemLine) onSystemLine(LINE_LEFT, player.NickName, team);
    Follow();
}

void RoomMaster::OnEvent(const EventData& event) {
    if (event.Code != ZQEventsCode::EvtRoomChangeTeam) return;
    if (!Messages::ZQEventFilter::Accept(event, Room())) return;
    const auto& content = event.CustomData;
    auto team = content.find(ZQEventsKeys::KeyRoomChangeTeam_TeamName);
    auto id = content.find(ZQEventsKeys::KeyRoomChangeTeam_Player);
    if (team == content.end() || !team->is_number_integer() || id == content.end() || !id->is_string()) return;
    const int wanted = team->get<int>();
    if (wanted != static_cast<int>(TeamsName::A) && wanted != static_cast<int>(TeamsName::B)) return;
    if (const RoomPlayer* player = FindPlayer(id->get<std::string>(), true)) Move(*player, static_cast<TeamsName>(wanted));
}

void RoomMaster::Move(const RoomPlayer& player, TeamsName team) {
    if (TeamPlacement::TeamOf(_teams, player.UserId) == team) return;
    if (TeamPlacement::TeamIsFull(_teams, team, Capacity())) return;
    _teams.RemovePlayer(player.UserId);
    TeamPlacement::AddPlayer(_teams, player.UserId, Capacity(), team);
    Publish();
}

void RoomMaster::Publish() {
    Properties changes = Properties::object();
    changes[ZQRoomProperties::TEAMS_LIST] = Core::ToJson(_teams);
    _network.Client().OpSetRoomProperties(changes);
    if (onChanged) onChanged();
}

void RoomMaster::SetLocked(bool locked) {
    Properties changes = Properties::object();
    changes[ZQRoomProperties::Room_Locked_State] = static_cast<int>(locked ? Messages::RoomStatus::Locked : Messages::RoomStatus::Unlocked);
    _network.Client().OpSetRoomProperties(changes);
}

void RoomMaster::Follow() {
    if (!_running) return;
    const bool full = Full();
    // A full room takes no newcomers; one that loses a player opens again.
    if (_publishedOpen != !full && _network.Client().OpSetRoomOptions(!full, std::nullopt, std::nullopt)) _publishedOpen = !full;
    if (!full) {
        if (_countdown) _routines.Stop(_countdown);
        _countdown = 0;
    } else if (!CountingDown() && !WaitingForReturn()) {
        _countdown = _routines.Start(Countdown());
    }
    if (onChanged) onChanged();
}

void RoomMaster::Line(const std::string& key, const RoomPlayer& player) {
    if (onSystemLine && !player.IsLocal) onSystemLine(key, player.NickName, TeamOf(player.UserId));
}

Core::Routine RoomMaster::Countdown() {
    for (_secondsLeft = _timing.countdownSeconds; _secondsLeft > 0; --_secondsLeft) {
        if (onChanged) onChanged();
        co_await Core::WaitSeconds{1.0f};
    }
    _countdown = 0;
    SendStart();
}

bool RoomMaster::SendStart() {
    if (!_running || !Full() || WaitingForReturn()) return false;
    auto& client = _network.Client();
    client.OpSetRoomOptions(std::nullopt, std::nullopt, 0);
    Messages::ZQEventSender::SendStartGame(_network);
    SetLocked(true);
    Log::Infof("Match start: team A {}, team B {}", _teams.teamA.size(), _teams.teamB.size());
    Stop();
    return true;
}

// Every second: the room can start again once every active player has come back to it.
Core::Routine RoomMaster::WaitForReturn() {
    for (;;) {
        const auto* room = Room();
        int active = 0, inRoom = 0;
        if (room)
            for (const auto& [actor, player] : room->Players) {
                if (player.IsInactive) continue;
                ++active;
                auto it = player.CustomProperties.find(ZQPlayerProperties::STATUS);
                if (it != player.CustomProperties.end() && it->is_string() && it->get<std::string>() == ZQPlayerProperties::STATUS_IN_ROOM)
                    ++inRoom;
            }
        if (room && active > 0 && inRoom == active) break;
        co_await Core::WaitRealSeconds{_timing.returnCheckSeconds};
    }
    _returnWait = 0;
    Follow();
}

}  // namespace ZQ::Multiplayer
