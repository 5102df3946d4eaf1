#include "net/controller/server_control.h"

#include "core/log.h"
#include "net/controller/network_controller.h"
#include "net/controller/network_settings.h"

namespace Norvane::Multiplayer {

using ZQ::Core::Log;

ServerControl::~ServerControl() { _owner.Client().RemoveCallbackTarget(this); }

void ServerControl::Connect(std::function<void(bool)> callback) {
    auto& client = _owner.Client();
    onConnectResultHandler = std::move(callback);
    client.AddCallbackTarget(this);
    client.EnableLobbyStatistics = true;
    if (client.ConnectToRegionMaster(NetworkSettings::Current().region)) return;
    // Already connected or on the way: a connection under way reports by itself; otherwise the
    // caller learns at once whether the client is usable rather than waiting for nothing, and a
    // fresh ServerControl over a live connection still learns whose connection it is.
    if (client.State() == ClientState::Connecting) return;
    if (storedUserID.empty() && client.IsConnectedAndReady()) storedUserID = client.UserId();
    ReportConnectResult(client.IsConnectedAndReady());
}

void ServerControl::Disconnect(std::function<void(DisconnectCause)> callback) {
    auto& client = _owner.Client();
    if (!client.IsConnected()) return;
    // Leaving on purpose: the earlier listeners (a lobby's recovery) must not react to it.
    onDisconnectResultHandler.Clear();
    onDisconnectResultHandler.Set(std::move(callback));
    // A ServerControl made after Dispose over a live connection has not registered yet.
    client.AddCallbackTarget(this);
    client.Disconnect(DisconnectCause::DisconnectByClientLogic);
}

bool ServerControl::ReconnectToServerAndRoom() {
    auto& client = _owner.Client();
    client.AddCallbackTarget(this);
    // An empty token lets the client show the one it was given with this user id.
    client.SetAuthValues({storedUserID, ""});
    return client.ReconnectAndRejoin();
}

bool ServerControl::IsConnected() const { return _owner.Client().IsConnected(); }
bool ServerControl::IsConnectedAndReady() const { return _owner.Client().IsConnectedAndReady(); }
int ServerControl::PlayersConnected() const { return _owner.Client().PlayersOnMaster() + _owner.Client().PlayersInRooms(); }
int ServerControl::TotalRoomsCount() const { return _owner.Client().RoomsCount(); }

void ServerControl::Dispose() { _owner.Client().RemoveCallbackTarget(this); }

void ServerControl::OnConnected() {
    Log::Info("OnConnected");
    if (storedUserID.empty()) storedUserID = _owner.Client().UserId();
}

void ServerControl::OnConnectedToMaster() {
    Log::Info("OnConnectedToMaster");
    ReportConnectResult(true);
}

void ServerControl::OnDisconnected(DisconnectCause cause) {
    Log::Infof("OnDisconnected - {}", ToString(cause));
    ReportConnectResult(false);
    onDisconnectResultHandler.Raise(cause);
}

// Cleared before the call, so the handler may connect again and set a new one.
void ServerControl::ReportConnectResult(bool ok) {
    if (!onConnectResultHandler) return;
    auto handler = std::move(onConnectResultHandler);
    onConnectResultHandler = nullptr;
    handler(ok);
}

}  // namespace Norvane::Multiplayer
