// The receiving side's gate for room events: only our codes pass, a record that names its own
// sender must name the room player who, by the service's stamp, really raised the event, and the
// events that only the master client deals in must come from the master client. Everything else
// is dropped before any listener sees it.
#pragma once

#include <string>

#include "net/realtime_types.h"

namespace ZQ::Multiplayer::Messages {

class ZQEventFilter {
public:
    // Whether the event may be handed on; a dropped event of ours is logged with its reason.
    static bool Accept(const Norvane::Multiplayer::EventData& event, const Norvane::Multiplayer::Room* room);

    // The first room player, inactive ones included, whose user id is userId; null for none.
    static const Norvane::Multiplayer::Player* FindPlayerByUserId(const Norvane::Multiplayer::Room& room,
                                                                  const std::string& userId);

private:
    static bool ClaimedSenderMatches(const Norvane::Multiplayer::EventData& event, const char* contentKey,
                                     const char* member, const Norvane::Multiplayer::Player& sender);
};

}  // namespace ZQ::Multiplayer::Messages
