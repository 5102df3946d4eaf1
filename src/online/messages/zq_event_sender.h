// Raising the game's events: the record written as JSON under the code's content key, sent to the
// code's receiver group, reliably. The team-change and start-game events carry raw entries.
#pragma once

#include <cstdint>
#include <string>

#include "net/controller/network_controller.h"
#include "online/messages/zq_event_envelope.h"

namespace ZQ::Multiplayer::Messages {

class ZQEventSender {
public:
    template <typename Record>
    static bool Send(Norvane::Multiplayer::NetworkController& network, std::uint8_t code, const Record& record) {
        const char* key = ContentKey(code);
        if (!key) return false;
        return Raise(network, code, MakeEventContent(key, record));
    }

    // EvtRoomChangeTeam: the wanted team as a 32-bit integer and the asking player's user id.
    static bool SendChangeTeam(Norvane::Multiplayer::NetworkController& network, int teamName, const std::string& userId);
    // EvtRoomStartGame: an empty table.
    static bool SendStartGame(Norvane::Multiplayer::NetworkController& network);

private:
    // The code's content key; null (and a logged error) for a code without a JSON record.
    static const char* ContentKey(std::uint8_t code);
    static bool Raise(Norvane::Multiplayer::NetworkController& network, std::uint8_t code,
                      const Norvane::Multiplayer::Properties& content);
};

}  // namespace ZQ::Multiplayer::Messages
