// Connection to the realtime service: connect, disconnect, reconnect-and-rejoin, the user id of
// the first connection made through this object, and the service statistics.
#pragma once

#include <functional>
#include <string>

#include "core/event.h"
#include "net/realtime_listener.h"

namespace Norvane::Multiplayer {

class NetworkController;

class ServerControl : public RealtimeListener {
public:
    explicit ServerControl(NetworkController& owner) : _owner(owner) {}
    ~ServerControl() override;
    ServerControl(const ServerControl&) = delete;
    ServerControl& operator=(const ServerControl&) = delete;

    // The user id of this client, kept from the first successful connection.
    std::string storedUserID;
    // The pending result of Connect; cleared once it has fired.
    std::function<void(bool)> onConnectResultHandler;
    // Told of every disconnection; Disconnect replaces every subscriber by its own callback.
    ZQ::Core::Event<DisconnectCause> onDisconnectResultHandler;

    // Already connected: the callback runs at once with whether the client is ready.
    void Connect(std::function<void(bool)> callback);
    // Without a connection nothing happens and the callback is never called.
    void Disconnect(std::function<void(DisconnectCause)> callback);
    // Reconnects as storedUserID and rejoins the last room; false when that cannot start. The rejoin
    // result arrives through MatchmakingControl's join callback.
    bool ReconnectToServerAndRoom();

    bool IsConnected() const;
    bool IsConnectedAndReady() const;
    int PlayersConnected() const;
    int TotalRoomsCount() const;

    void Dispose();

    void OnConnected() override;
    void OnConnectedToMaster() override;
    void OnDisconnected(DisconnectCause cause) override;

private:
    void ReportConnectResult(bool ok);
    NetworkController& _owner;
};

}  // namespace Norvane::Multiplayer
