/*
 * Starts the operations that lead into a room and turns the client's answers into a single true or
 * false for the caller. Create, quick play and join share one pending slot, so they are meant to
 * run one at a time; leaving has its own slot, filled by RoomControl. A request refused on the
 * spot reports false at once, otherwise a later callback reports. Entering a room also hands over
 * from the lobby control to the room control.
 */
#include "net/controller/matchmaking_control.h"

#include "core/log.h"
#include "net/controller/lobby_control.h"
#include "net/controller/network_controller.h"
#include "net/controller/room_control.h"

namespace Norvane::Multiplayer {

using ZQ::Core::Log;

namespace {
// Cleared before the call, so the handler may start the next operation and set a new one.
void FireOnce(std::function<void(bool)>& slot, bool ok) {
    // An empty slot makes a second report do nothing, which callers here rely on.
    if (!slot) return;
    auto handler = std::move(slot);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    slot = nullptr;
    handler(ok);
}
}  // namespace

MatchmakingControl::~MatchmakingControl() { _owner.Client().RemoveCallbackTarget(this); }

void MatchmakingControl::Setup() {
    // The flag keeps the registration single, since each operation below calls Setup first.
    if (matchmakingInitialized) return;
    _owner.Client().AddCallbackTarget(this);
    matchmakingInitialized = true;
}

RoomOptions MatchmakingControl::OptionsFor(int maxPlayers, const Properties& props, const std::vector<std::string>& exposed,
                                           const std::vector<std::string>& masterOnly) {
    RoomOptions options;
    options.MaxPlayers = maxPlayers;
    // Properties that are not an object, such as null, become an empty object, so the room starts
    // without custom properties.
    options.CustomRoomProperties = props.is_object() ? props : Properties::object();
    options.CustomRoomPropertiesForLobby = exposed;
    options.MasterOnlyProperties = masterOnly;
    // The team panels tell players apart by UserId, so the room is asked to publish it.
    options.PublishUserId = true;
    return options;
}

void MatchmakingControl::CreateRoom(const std::string& roomName, int maxPlayers, const Properties& roomCustomProperties,
                                    const std::vector<std::string>& exposedRoomProperties, std::function<void(bool)> callback) {
    // The empty list is masterOnlyProperties: no key is reserved for the master client. It also
    // selects the longer overload.
    CreateRoom(roomName, maxPlayers, roomCustomProperties, exposedRoomProperties, {}, std::move(callback));
}

void MatchmakingControl::CreateRoom(const std::string& roomName, int maxPlayers, const Properties& roomCustomProperties,
                                    const std::vector<std::string>& exposedRoomProperties,
                                    const std::vector<std::string>& masterOnlyProperties, std::function<void(bool)> callback) {
    Setup();
    // Overwrites whatever result is still pending, and the replaced callback is not told. Start
    // the next operation once the previous one has reported.
    onJoinRoomCallback = std::move(callback);
    auto options = OptionsFor(maxPlayers, roomCustomProperties, exposedRoomProperties, masterOnlyProperties);
    // No callback is awaited after a refused request, so the failure is reported here.
    if (!_owner.Client().OpCreateRoom(roomName, options)) ReportJoinResult(false);
}

void MatchmakingControl::JoinRandomRoom(const std::string& roomName, int maxPlayers, const Properties& roomCustomProperties,
                                        const std::vector<std::string>& exposedRoomProperties, std::function<void(bool)> callback) {
    JoinRandomRoom(roomName, maxPlayers, roomCustomProperties, exposedRoomProperties, {}, std::move(callback));
}

void MatchmakingControl::JoinRandomRoom(const std::string& roomName, int maxPlayers, const Properties& roomCustomProperties,
                                        const std::vector<std::string>& exposedRoomProperties,
                                        const std::vector<std::string>& masterOnlyProperties, std::function<void(bool)> callback) {
    Setup();
    onJoinRoomCallback = std::move(callback);
    // The service matches the seat count as one byte, as the room stores it.
    int seats = maxPlayers & 0xFF;
    // The reduced count is used both for the search and for a newly made room, so the two agree:
    // 260 & 0xFF is 4, and a 4-seat room is sought or created.
    auto options = OptionsFor(seats, roomCustomProperties, exposedRoomProperties, masterOnlyProperties);
    // The search filter is taken from the options, after their clean-up, so a room created here
    // carries the same properties that were searched for.
    if (!_owner.Client().OpJoinRandomOrCreateRoom(options.CustomRoomProperties, seats, roomName, options))
        ReportJoinResult(false);
}

void MatchmakingControl::JoinRoom(const std::string& roomName, std::function<void(bool)> callback, const std::string& password) {
    Setup();
    onJoinRoomCallback = std::move(callback);
    if (!_owner.Client().OpJoinRoom(roomName, password)) ReportJoinResult(false);
}

void MatchmakingControl::Dispose() {
    _owner.Client().RemoveCallbackTarget(this);
    // Lets a later Setup register again. The pending callbacks are not cleared or fired here.
    matchmakingInitialized = false;
}

void MatchmakingControl::ReportJoinResult(bool ok) { FireOnce(onJoinRoomCallback, ok); }
// Called from RoomControl::LeaveRoom as well, when the leave request is refused.
void MatchmakingControl::ReportLeaveResult(bool ok) { FireOnce(onLeaveRoom, ok); }

// A create is reported as created and then as joined; the second report finds the result cleared.
void MatchmakingControl::RoomEntered() {
    // The caller hears first, before the room control starts listening, so its handler runs ahead
    // of room events. The handler may dispose the controller, which is one way for the lobby
    // control to be absent on the next line.
    ReportJoinResult(true);
    // Asks for an existing control so that none is created merely to be closed.
    if (auto* lobby = _owner.ExistingLobbyControl()) lobby->OnLeftLobby();
    _owner.RoomControl().Setup();
}

void MatchmakingControl::OnCreatedRoom() {
    Log::Info("OnCreatedRoom");
    RoomEntered();
}

void MatchmakingControl::OnJoinedRoom() {
    Log::Info("OnJoinedRoom");
    RoomEntered();
}

// The three failure callbacks end in the same slot. The code and message go to the log; the caller
// learns just that it failed.
void MatchmakingControl::OnCreateRoomFailed(const std::string& code, const std::string& message) {
    Log::Warningf("OnCreateRoomFailed - {} - {}", code, message);
    ReportJoinResult(false);
}

void MatchmakingControl::OnJoinRoomFailed(const std::string& code, const std::string& message) {
    Log::Warningf("OnJoinRoomFailed - {} - {}", code, message);
    ReportJoinResult(false);
}

void MatchmakingControl::OnJoinRandomFailed(const std::string& code, const std::string& message) {
    Log::Warningf("OnJoinRandomFailed - {} - {}", code, message);
    ReportJoinResult(false);
}

void MatchmakingControl::OnLeftRoom() {
    Log::Info("OnLeftRoom");
    // If no LeaveRoom call is waiting, the slot is empty and this does nothing.
    ReportLeaveResult(true);
}

}  // namespace Norvane::Multiplayer
