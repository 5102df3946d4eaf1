/*
 * Checks and parses server text, applies property changes, names states and causes, and finds
 * players in a room. RealtimeClient::Handle passes its text through ReadServerMessage first, and
 * the room handlers later apply changes with MergeProperties. Nothing here keeps state between
 * calls.
 */
#include "net/realtime_types.h"

#include "core/json_shape.h"
#include "core/log.h"
#include "core/protocol.h"

namespace Norvane::Multiplayer {

// Null deletes a key, any other value replaces the old one whole, nested objects included. {a:1,
// b:2} changed by {a:null, c:3} becomes {b:2, c:3}. The target must be a JSON object.
void MergeProperties(Properties& target, const Properties& changes) {
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().is_null()) target.erase(it.key());
        else target[it.key()] = it.value();
    }
}

std::optional<Properties> ReadServerMessage(std::string_view text, std::string_view from) {
    constexpr std::size_t MAX = ZQ::Protocol::MAX_OBJECT_MEMBERS;
    // Tested on the raw text, so an oversized object is refused before the parser builds it.
    if (ZQ::Core::HasObjectOver(text, MAX)) {
        ZQ::Core::Log::Warningf("{} sent a message with an object of more than {} members; dropped", from, MAX);
        return std::nullopt;
    }
    // With exceptions off, bad JSON comes back as a discarded value, tested next; arrays and plain
    // values are refused as well.
    Properties m = Properties::parse(text, nullptr, false);
    if (m.is_discarded() || !m.is_object()) {
        ZQ::Core::Log::Warningf("{} sent a message that is not a JSON object", from);
        return std::nullopt;
    }
    return m;
}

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
    // Reached only by a value outside the enum.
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
    // The host is not in Players, so it is looked up first. The pointer refers into this room and
    // must not outlive it or the entry.
    if (Host && Host->ActorNumber == actorNumber) return &*Host;
    auto it = Players.find(actorNumber);
    return it == Players.end() ? nullptr : &it->second;
}

}  // namespace Norvane::Multiplayer
