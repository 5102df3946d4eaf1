// The lobby side: joining the lobby of a game form, the room list kept up to date from the
// service's incremental updates, and the per-lobby statistics.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/event.h"
#include "net/realtime_listener.h"

namespace Norvane::Multiplayer {

class NetworkController;

using RoomList = std::map<std::string, RoomInfo>;

class LobbyControl : public RealtimeListener {
public:
    explicit LobbyControl(NetworkController& owner) : _owner(owner) {}
    ~LobbyControl() override;
    LobbyControl(const LobbyControl&) = delete;
    LobbyControl& operator=(const LobbyControl&) = delete;

    // The lobby's rooms by name, each numbered by when it was first listed (RoomInfo::ListedOrder).
    RoomList cachedRoomList;
    std::vector<TypedLobbyInfo> cachedLobbyInfoList;
    std::function<void(bool)> CallbackJoinLobby;
    std::function<void(const RoomList&)> CallbackRoomsListUpdated;
    ZQ::Core::Event<> CallbackLobbyStatisticsUpdated;

    // Not connected and ready: callback(false). Already in a lobby: nothing at all.
    void JoinLobby(const std::string& lobbyName, std::function<void(bool)> callback,
                   std::function<void(const RoomList&)> callbackUpdateRoomList);
    bool InLobby() const;
    std::optional<TypedLobbyInfo> GetTypedLobbyInfo(const std::string& lobbyName) const;
    int GetPlayersConnected(const std::string& lobbyName) const;
    int GetTotalRoomsCount(const std::string& lobbyName) const;

    void Dispose();

    void OnJoinedLobby() override;
    void OnLeftLobby() override;
    void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override;
    void OnLobbyStatisticsUpdate(const std::vector<TypedLobbyInfo>& lobbies) override;

private:
    NetworkController& _owner;
    std::uint64_t _roomsListed = 0;  // the ListedOrder of the newest room cached
};

}  // namespace Norvane::Multiplayer
