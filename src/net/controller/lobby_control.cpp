/*
 * Joins a lobby and turns the client's callbacks into a cached room list and cached statistics,
 * which screens read or receive through their callbacks. JoinLobby registers this object with the
 * client, OnJoinedLobby empties the list and reports success, and each room update is then merged
 * in and passed on. Leaving the lobby unregisters it again, so the next visit has to go through
 * JoinLobby.
 */
#include "net/controller/lobby_control.h"

#include "core/log.h"
#include "net/controller/matchmaking_control.h"
#include "net/controller/network_controller.h"

namespace Norvane::Multiplayer {

using ZQ::Core::Log;

// Dispose may have unregistered this object already, so the removal can run twice for the same
// target.
LobbyControl::~LobbyControl() { _owner.Client().RemoveCallbackTarget(this); }

void LobbyControl::JoinLobby(const std::string& lobbyName, std::function<void(bool)> callback,
                             std::function<void(const RoomList&)> callbackUpdateRoomList) {
    auto& client = _owner.Client();
    if (!client.IsConnectedAndReady()) {
        if (callback) callback(false);
        return;
    }
    if (client.InLobby()) return;
    // Registered and given its callbacks before the request goes out, so that the answer finds
    // both in place.
    client.AddCallbackTarget(this);
    CallbackJoinLobby = std::move(callback);
    CallbackRoomsListUpdated = std::move(callbackUpdateRoomList);
    if (client.OpJoinLobby(lobbyName)) return;
    // Called through a copy, as the callback may start another join and so assign
    // CallbackJoinLobby while it runs.
    if (auto failed = CallbackJoinLobby) failed(false);
}

bool LobbyControl::InLobby() const { return _owner.Client().InLobby(); }

std::optional<TypedLobbyInfo> LobbyControl::GetTypedLobbyInfo(const std::string& lobbyName) const {
    for (const auto& info : cachedLobbyInfoList)
        if (info.Name == lobbyName) return info;
    return std::nullopt;
}

// An unknown lobby counts as 0, the same as an empty one, including before the first statistics
// arrive.
int LobbyControl::GetPlayersConnected(const std::string& lobbyName) const {
    auto info = GetTypedLobbyInfo(lobbyName);
    return info ? info->PlayerCount : 0;
}

int LobbyControl::GetTotalRoomsCount(const std::string& lobbyName) const {
    auto info = GetTypedLobbyInfo(lobbyName);
    return info ? info->RoomCount : 0;
}

void LobbyControl::Dispose() { _owner.Client().RemoveCallbackTarget(this); }

void LobbyControl::OnJoinedLobby() {
    // A fresh join is followed by the lobby's whole list; rooms cached on an earlier visit that
    // closed meanwhile would otherwise stay listed for ever.
    cachedRoomList.clear();
    // Registers the matchmaking control before the join is reported, so a callback that creates or
    // joins a room at once gets its result.
    _owner.MatchmakingControl().Setup();
    // Copied first: the callback may replace itself while it runs.
    if (auto callback = CallbackJoinLobby) callback(true);
}

void LobbyControl::OnLeftLobby() {
    Log::Info("Left Lobby");
    Dispose();
}

void LobbyControl::OnRoomListUpdate(const std::vector<RoomInfo>& rooms) {
    for (const auto& room : rooms) {
        if (room.RemovedFromList) {
            cachedRoomList.erase(room.Name);
            continue;
        }
        auto known = cachedRoomList.find(room.Name);
        RoomInfo entry = room;
        // A room keeps its number through updates. With _roomsListed at 4, a new room gets 5 and
        // still has 5 after a change; removed and listed again, it gets 6. The counter is not
        // reset when the list is cleared.
        entry.ListedOrder = known != cachedRoomList.end() ? known->second.ListedOrder : ++_roomsListed;
        cachedRoomList.insert_or_assign(room.Name, std::move(entry));
    }
    // Receives the whole merged list, not just the rooms that changed.
    if (auto callback = CallbackRoomsListUpdated) callback(cachedRoomList);
}

void LobbyControl::OnLobbyStatisticsUpdate(const std::vector<TypedLobbyInfo>& lobbies) {
    // Replaces the list outright, so a lobby absent from this update is no longer known.
    cachedLobbyInfoList = lobbies;
    CallbackLobbyStatisticsUpdated.Raise();
}

}  // namespace Norvane::Multiplayer
