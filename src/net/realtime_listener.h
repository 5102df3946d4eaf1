// Receiver of the realtime client's callbacks. Every method runs inside RealtimeClient::Service()
// on the caller's thread; override only what you need. Register with AddCallbackTarget.
#pragma once

#include <string>
#include <vector>

#include "net/realtime_types.h"

namespace Norvane::Multiplayer {

class RealtimeListener {
public:
    virtual ~RealtimeListener() = default;

    // Connection.
    virtual void OnConnected() {}
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause) {}
    // A request the server refused outside the matchmaking replies (code, message, request op).
    virtual void OnServerError(const std::string&, const std::string&, const std::string&) {}

    // Lobby.
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>&) {}
    virtual void OnLobbyStatisticsUpdate(const std::vector<TypedLobbyInfo>&) {}

    // Matchmaking.
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnCreateRoomFailed(const std::string& /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRoomFailed(const std::string&, const std::string&) {}
    virtual void OnJoinRandomFailed(const std::string&, const std::string&) {}
    virtual void OnLeftRoom() {}
    // The room's master took this client out of the room.
    virtual void OnRemovedFromRoom() {}

    // In the room.
    virtual void OnPlayerEnteredRoom(const Player&) {}
    virtual void OnPlayerLeftRoom(const Player&) {}
    virtual void OnMasterClientSwitched(const Player&) {}
    virtual void OnRoomPropertiesUpdate(const Properties&) {}
    virtual void OnPlayerPropertiesUpdate(const Player&, const Properties&) {}
    virtual void OnRoomOptionsUpdate() {}
    virtual void OnEvent(const EventData&) {}

    // Accounts: signed in (the account's publicKey, nickname, avatar and created; its ratings), and
    // the answers to the account requests by their op (accountProfile, ratings, leaderboard,
    // matchHistory, ratingHistory, replay), each the server's whole message.
    virtual void OnSignedIn(const Properties& /*account*/, const Properties& /*ratings*/) {}
    virtual void OnAccountReply(const std::string& /*op*/, const Properties& /*message*/) {}
};

}  // namespace Norvane::Multiplayer
