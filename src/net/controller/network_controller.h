// The game's one network component: it owns the realtime client, services it once per frame and
// hands out the four control objects (server, lobby, matchmaking, room), each created on first
// read and dropped by Dispose so the next visit to the lobby starts afresh. Every callback of the
// controls runs inside Update(), on the caller's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/realtime_client.h"
#include "core/protocol.h"

namespace Norvane::Multiplayer {

class ServerControl;
class LobbyControl;
class MatchmakingControl;
class RoomControl;
class AccountControl;

struct RaiseEventOptions {
    ReceiverGroup Receivers = ReceiverGroup::Others;
};

// Every event of the game goes reliably; the field is kept so callers say so explicitly.
struct SendOptions {
    bool Reliability = true;
    static SendOptions SendReliable() { return {}; }
};

class NetworkController {
public:
    // The application version given to the realtime service and shown in the version label.
    static constexpr const char* Version = ZQ::Protocol::REALTIME_VERSION;
    // The service application id, from the network settings.
    static std::string AppId();

    NetworkController();
    // Over a realtime client of the caller's (one with its own link, say); such a controller is
    // never the instance the game looks up.
    explicit NetworkController(std::unique_ptr<RealtimeClient> client);
    ~NetworkController();
    NetworkController(const NetworkController&) = delete;
    NetworkController& operator=(const NetworkController&) = delete;

    // The first controller created; logs an error and gives null when there is none.
    static NetworkController* Instance();
    static bool HasInstance() { return _instance != nullptr; }

    // The per-frame step: services the realtime client, which runs every callback.
    void Update();

    Multiplayer::ServerControl& ServerControl();
    Multiplayer::LobbyControl& LobbyControl();
    Multiplayer::MatchmakingControl& MatchmakingControl();
    Multiplayer::RoomControl& RoomControl();
    // The account this client signs in to (made on first read; Dispose keeps it, as the sign-in
    // lasts as long as the connection).
    Multiplayer::AccountControl& AccountControl();
    // The lobby control when one exists, without creating it.
    Multiplayer::LobbyControl* ExistingLobbyControl() { return _lobbyControl.get(); }

    // One custom property of the local room player, no expected values.
    bool SetPlayerCustomProperties(const std::string& key, const std::string& data);
    bool SendEvent(std::uint8_t evtCode, const Properties& eventContent, RaiseEventOptions raiseEventOptions,
                   SendOptions sendOptions = SendOptions::SendReliable());
    // To the listed actors only: what one player alone may see (its hand, a match update it asked for).
    bool SendEvent(std::uint8_t evtCode, const Properties& eventContent, const std::vector<int>& targetActors);

    ClientState State() const { return _client->State(); }
    const Multiplayer::Player& Player() const { return _client->LocalPlayer(); }
    RealtimeClient& Client() { return *_client; }

    // Drops the control objects (server, lobby, matchmaking, room, in that order, each disposed
    // first); the realtime client and its connection stay.
    void Dispose();

private:
    static NetworkController* _instance;

    std::unique_ptr<RealtimeClient> _client;
    std::unique_ptr<Multiplayer::ServerControl> _serverControl;
    std::unique_ptr<Multiplayer::LobbyControl> _lobbyControl;
    std::unique_ptr<Multiplayer::MatchmakingControl> _matchmakingControl;
    std::unique_ptr<Multiplayer::RoomControl> _roomControl;
    std::unique_ptr<Multiplayer::AccountControl> _accountControl;
    // Controls disposed while a callback of theirs may still be running (Dispose is often called
    // from a disconnect or leave callback); destroyed once the client's service call has returned.
    std::vector<std::unique_ptr<RealtimeListener>> _retired;
};

}  // namespace Norvane::Multiplayer
