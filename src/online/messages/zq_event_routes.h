// Who gets each event and how its content is read: the content key of its record, its receiver
// group, the record member that names the sender (when the record claims one) and whether only the
// room's master client may raise it. Every event travels reliably and uncached.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/realtime_types.h"

namespace ZQ::Multiplayer::Messages {

struct ZQEventRoute {
    std::uint8_t code = 0;
    // The single entry of the content table; empty for the events with raw entries (codes 1, 2).
    const char* contentKey = "";
    Norvane::Multiplayer::ReceiverGroup receivers = Norvane::Multiplayer::ReceiverGroup::All;
    // The member of the record (or, for code 1, the raw entry) that gives the sender's own user
    // id; empty when the record claims no sender.
    const char* claimedSenderMember = "";
    bool masterOnly = false;
};

// The route of a code of ours; nothing for any other code.
std::optional<ZQEventRoute> RouteOf(std::uint8_t code);

}  // namespace ZQ::Multiplayer::Messages
