/*
 * Passes room requests on to the owner's realtime client and turns the client's room callbacks
 * into events for subscribers. Setup registers this object with the client, and callbacks arrive
 * from then until Dispose or the destructor removes it. Requests only report whether they were
 * sent; what came of them shows up later in the callbacks. Leaving is the exception, as its result
 * travels through the matchmaking control.
 */
#include "net/controller/room_control.h"

#include "core/log.h"
#include "net/controller/matchmaking_control.h"
#include "net/controller/network_controller.h"

namespace Norvane::Multiplayer {

using ZQ::Core::Log;

// The client keeps plain pointers to its listeners, so this one must be gone before the object is.
// Removing it again after Dispose finds nothing and changes nothing. The owner's client must still
// be alive here.
RoomControl::~RoomControl() { _owner.Client().RemoveCallbackTarget(this); }

// May be called repeatedly, since the client ignores a listener it already has; each call forgets
// the room remembered for coming back.
void RoomControl::Setup() {
    roomName.clear();
    _owner.Client().AddCallbackTarget(this);
}

bool RoomControl::InRoom() const { return _owner.Client().InRoom(); }
const Room* RoomControl::CurrentRoom() const { return _owner.Client().CurrentRoom(); }

bool RoomControl::SetPlayerAsNewMaster(const Player& player) { return _owner.Client().OpSetMasterClient(player.ActorNumber); }

// The callback is stored before the request goes out. A request that cannot be sent, for example
// outside a room, reports false at once instead of leaving the caller waiting.
void RoomControl::LeaveRoom(bool becomeInactive, std::function<void(bool)> callback) {
    auto& matchmaking = _owner.MatchmakingControl();
    matchmaking.Setup();
    matchmaking.onLeaveRoom = std::move(callback);
    // The name is noted while the room can still be read. Leaving for good keeps whatever name was
    // there before.
    if (becomeInactive)
        if (const Room* room = CurrentRoom()) roomName = room->Name;
    if (!_owner.Client().OpLeaveRoom(becomeInactive)) matchmaking.ReportLeaveResult(false);
}

void RoomControl::Dispose() { _owner.Client().RemoveCallbackTarget(this); }

void RoomControl::OnMasterClientSwitched(const Player& newMaster) {
    Log::Info("OnMasterClientSwitched -> " + newMaster.NickName);
    onMasterSwitched.Raise(newMaster);
}

void RoomControl::OnPlayerEnteredRoom(const Player& player) {
    Log::Info("OnPlayerEnteredRoom -> " + player.NickName);
    onPlayerEnteredRoom.Raise(player);
}

void RoomControl::OnPlayerLeftRoom(const Player& player) {
    Log::Info("OnPlayerLeftRoom -> " + player.NickName);
    onPlayerLeftRoom.Raise(player);
}

// Only logged; no event is raised for player properties.
void RoomControl::OnPlayerPropertiesUpdate(const Player& player, const Properties& changed) {
    Log::Info("OnPlayerPropertiesUpdate -> " + player.NickName);
    LogChanges(changed);
}

void RoomControl::OnRoomPropertiesUpdate(const Properties& changed) {
    Log::Info("OnRoomPropertiesUpdate");
    LogChanges(changed);
    onRoomPropertiesUpdated.Raise(changed);
}

void RoomControl::OnEvent(const EventData& event) { onEventCallback.Raise(event); }

void RoomControl::OnRemovedFromRoom() {
    Log::Info("OnRemovedFromRoom");
    onRemovedFromRoom.Raise();
}

// Errors of other requests are ignored here.
void RoomControl::OnServerError(const std::string& code, const std::string& message, const std::string& request) {
    if (request != "setRoomProps") return;
    Log::Warningf("Room properties refused - {} - {}", code, message);
    onRoomPropertiesRefused.Raise(code);
}

// Text values are written as they are, anything else as its JSON.
void RoomControl::LogChanges(const Properties& changed) {
    for (auto it = changed.begin(); it != changed.end(); ++it) {
        const auto& v = it.value();
        Log::Infof("Prop Changed -> {} : {}", it.key(), v.is_string() ? v.get<std::string>() : v.dump());
    }
}

}  // namespace Norvane::Multiplayer
