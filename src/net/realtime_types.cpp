#include "net/realtime_types.h"

namespace Norvane::Multiplayer {

const char* ToString(ClientState state) {
    switch (state) {
        case ClientState::PeerCreated: return "PeerCreated";
        case ClientState::Connecting: return "Connecting";
        case ClientState::ConnectedToMaster: return "ConnectedToMaster";
        case ClientState::JoinedLobby: return "JoinedLobby";
        case ClientState::Joined: return "Joined";
        case ClientState::Disconnecting: return "Disconnecting";
        case ClientState::Disconnected: return "Disconnected";
    }
    return "Unknown";
}

const char* ToString(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None: return "None";
        case DisconnectCause::DisconnectByClientLogic: return "DisconnectByClientLogic";
        case DisconnectCause::DisconnectByServerLogic: return "DisconnectByServerLogic";
        case DisconnectCause::ServerTimeout: return "ServerTimeout";
        case DisconnectCause::ClientTimeout: return "ClientTimeout";
        case DisconnectCause::Exception: return "Exception";
        case DisconnectCause::ExceptionOnConnect: return "ExceptionOnConnect";
        case DisconnectCause::InvalidAuthentication: return "InvalidAuthentication";
        case DisconnectCause::InvalidRegion: return "InvalidRegion";
        case DisconnectCause::MaxCcuReached: return "MaxCcuReached";
    }
    return "Unknown";
}

const Player* Room::GetPlayer(int actorNumber) const {
    if (Host && Host->ActorNumber == actorNumber) return &*Host;
    auto it = Players.find(actorNumber);
    return it == Players.end() ? nullptr : &it->second;
}

}  // namespace Norvane::Multiplayer
