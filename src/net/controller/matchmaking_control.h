// Matchmaking: create, join by name, quick play (join a matching room or create one), and the
// results of those and of leaving a room. Each pending result fires once and is then cleared.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "net/realtime_listener.h"

namespace Norvane::Multiplayer {

class NetworkController;

class MatchmakingControl : public RealtimeListener {
public:
    explicit MatchmakingControl(NetworkController& owner) : _owner(owner) {}
    ~MatchmakingControl() override;
    MatchmakingControl(const MatchmakingControl&) = delete;
    MatchmakingControl& operator=(const MatchmakingControl&) = delete;

    bool matchmakingInitialized = false;
    // Pending result of create, join, quick play and rejoin.
    std::function<void(bool)> onJoinRoomCallback;
    // Pending result of RoomControl::LeaveRoom.
    std::function<void(bool)> onLeaveRoom;

    // Registers for the client's callbacks once, until Dispose.
    void Setup();
    void CreateRoom(const std::string& roomName, int maxPlayers, const Properties& roomCustomProperties,
                    const std::vector<std::string>& exposedRoomProperties, std::function<void(bool)> callback);
    // Joins the oldest open room with every given property equal and exactly maxPlayers seats, or
    // creates roomName with the same options as CreateRoom.
    void JoinRandomRoom(const std::string& roomName, int maxPlayers, const Properties& roomCustomProperties,
                        const std::vector<std::string>& exposedRoomProperties, std::function<void(bool)> callback);
    // The same, with room property keys only the room's master client may write (the teams, the
    // lock, the password).
    void CreateRoom(const std::string& roomName, int maxPlayers, const Properties& roomCustomProperties,
                    const std::vector<std::string>& exposedRoomProperties, const std::vector<std::string>& masterOnlyProperties,
                    std::function<void(bool)> callback);
    void JoinRandomRoom(const std::string& roomName, int maxPlayers, const Properties& roomCustomProperties,
                        const std::vector<std::string>& exposedRoomProperties,
                        const std::vector<std::string>& masterOnlyProperties, std::function<void(bool)> callback);
    // A private room is joined by giving its password; the service checks it.
    void JoinRoom(const std::string& roomName, std::function<void(bool)> callback, const std::string& password = "");

    void Dispose();

    void OnCreatedRoom() override;
    void OnJoinedRoom() override;
    void OnCreateRoomFailed(const std::string& code, const std::string& message) override;
    void OnJoinRoomFailed(const std::string& code, const std::string& message) override;
    void OnJoinRandomFailed(const std::string& code, const std::string& message) override;
    void OnLeftRoom() override;

    // Fires and clears the pending join result.
    void ReportJoinResult(bool ok);
    void ReportLeaveResult(bool ok);

private:
    static RoomOptions OptionsFor(int maxPlayers, const Properties& props, const std::vector<std::string>& exposed,
                                  const std::vector<std::string>& masterOnly);
    void RoomEntered();

    NetworkController& _owner;
};

}  // namespace Norvane::Multiplayer
