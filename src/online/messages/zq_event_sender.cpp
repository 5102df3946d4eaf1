/*
 * Raises room events with the receivers their routes give. Send goes through ContentKey and Raise,
 * while the two events with raw content build their own table and call Raise directly.
 */
#include "online/messages/zq_event_sender.h"

#include "core/log.h"
#include "online/messages/zq_event_routes.h"
#include "online/messages/zq_events_code.h"
#include "online/messages/zq_events_keys.h"

namespace ZQ::Multiplayer::Messages {

using Norvane::Multiplayer::NetworkController;
using Norvane::Multiplayer::Properties;
using ZQ::Core::Log;

const char* ZQEventSender::ContentKey(std::uint8_t code) {
    auto route = RouteOf(code);
    // Codes 1 and 2 have a route but an empty key, so Send refuses them just as it refuses an
    // unknown code.
    if (!route || *route->contentKey == '\0') {
        Log::Errorf("Event {} has no JSON record to send", code);
        return nullptr;
    }
    return route->contentKey;
}

bool ZQEventSender::Raise(NetworkController& network, std::uint8_t code, const Properties& content) {
    auto route = RouteOf(code);
    if (!route) return false;
    return network.SendEvent(code, content, {route->receivers}, Norvane::Multiplayer::SendOptions::SendReliable());
}

bool ZQEventSender::SendChangeTeam(NetworkController& network, int teamName, const std::string& userId) {
    Properties content = Properties::object();
    content[ZQEventsKeys::KeyRoomChangeTeam_TeamName] = static_cast<std::int32_t>(teamName);
    // The route of this event names the same key as its sender claim, so the receiving filter
    // compares this id with the real sender's.
    content[ZQEventsKeys::KeyRoomChangeTeam_Player] = userId;
    return Raise(network, ZQEventsCode::EvtRoomChangeTeam, content);
}

bool ZQEventSender::SendStartGame(NetworkController& network) {
    return Raise(network, ZQEventsCode::EvtRoomStartGame, Properties::object());
}

}  // namespace ZQ::Multiplayer::Messages
