/*
 * Owns the realtime client and creates the control objects around it when they are first asked
 * for. Update drives the client, whose callbacks reach the controls and may end in Dispose while
 * one of them is still running. Dispose therefore moves the controls to a retired list instead of
 * destroying them, and Update empties that list after the client returns. The account control
 * stays outside this cycle and lives until the controller is destroyed.
 */
#include "net/controller/network_controller.h"

#include "core/log.h"
#include "net/controller/account_control.h"
#include "net/controller/lobby_control.h"
#include "net/controller/matchmaking_control.h"
#include "net/controller/network_settings.h"
#include "net/controller/room_control.h"
#include "net/controller/server_control.h"

namespace Norvane::Multiplayer {

using ZQ::Core::Log;

NetworkController* NetworkController::_instance = nullptr;

std::string NetworkController::AppId() { return NetworkSettings::Current().appId; }

// Only the first controller becomes the instance; a later one works but is not found by Instance.
// The settings are copied here, so a later NetworkSettings::Reload does not reach this client.
NetworkController::NetworkController() {
    if (!_instance) _instance = this;
    const auto& settings = NetworkSettings::Current();
    ClientSettings client;
    client.host = settings.serverHost;
    client.port = static_cast<uint16_t>(settings.serverPort);
    client.appId = settings.appId;
    client.appVersion = Version;
    _client = std::make_unique<RealtimeClient>(client);
}

NetworkController::NetworkController(std::unique_ptr<RealtimeClient> client) : _client(std::move(client)) {}

// The controls go before the client because their destructors unregister from it. The instance is
// cleared only by its holder, so destroying another controller leaves it in place.
NetworkController::~NetworkController() {
    _retired.clear();
    _accountControl.reset();
    _roomControl.reset();
    _matchmakingControl.reset();
    _lobbyControl.reset();
    _serverControl.reset();
    if (_instance == this) _instance = nullptr;
}

NetworkController* NetworkController::Instance() {
    if (!_instance) Log::Error("NetworkController instance was not initialized yet");
    return _instance;
}

void NetworkController::Update() {
    if (_client) _client->Service();
    // Must follow Service: a control retired during a callback is still on the call stack until
    // Service returns. One retired outside Update waits here for the next frame.
    _retired.clear();
}

// The reference holds until Dispose retires the control; a call after that builds a new one, so
// callers should ask again rather than keep it. The lobby, matchmaking and room getters work the
// same way.
ServerControl& NetworkController::ServerControl() {
    if (!_serverControl) _serverControl = std::make_unique<Multiplayer::ServerControl>(*this);
    return *_serverControl;
}

LobbyControl& NetworkController::LobbyControl() {
    if (!_lobbyControl) _lobbyControl = std::make_unique<Multiplayer::LobbyControl>(*this);
    return *_lobbyControl;
}

MatchmakingControl& NetworkController::MatchmakingControl() {
    if (!_matchmakingControl) _matchmakingControl = std::make_unique<Multiplayer::MatchmakingControl>(*this);
    return *_matchmakingControl;
}

RoomControl& NetworkController::RoomControl() {
    if (!_roomControl) _roomControl = std::make_unique<Multiplayer::RoomControl>(*this);
    return *_roomControl;
}

AccountControl& NetworkController::AccountControl() {
    if (!_accountControl) _accountControl = std::make_unique<Multiplayer::AccountControl>(*_client);
    return *_accountControl;
}

bool NetworkController::SetPlayerCustomProperties(const std::string& key, const std::string& data) {
    Properties changes = Properties::object();
    changes[key] = data;
    return _client->SetLocalPlayerCustomProperties(changes);
}

bool NetworkController::SendEvent(std::uint8_t evtCode, const Properties& eventContent, RaiseEventOptions raiseEventOptions,
                                  SendOptions) {
    // Only Receivers is passed on; the SendOptions argument has no effect.
    return _client->OpRaiseEvent(evtCode, eventContent, raiseEventOptions.Receivers);
}

bool NetworkController::SendEvent(std::uint8_t evtCode, const Properties& eventContent, const std::vector<int>& targetActors) {
    return _client->OpRaiseEvent(evtCode, eventContent, targetActors);
}

void NetworkController::Dispose() {
    Log::Info("Dispose NetworkController");
    // Disposing first stops the control's work while the object itself stays alive. The move
    // leaves the member null, so a getter called later in the same callback creates a new control,
    // and a second Dispose skips it.
    auto retire = [this](auto& control) {
        if (!control) return;
        control->Dispose();
        _retired.push_back(std::move(control));
    };
    retire(_serverControl);
    retire(_lobbyControl);
    retire(_matchmakingControl);
    retire(_roomControl);
}

}  // namespace Norvane::Multiplayer
