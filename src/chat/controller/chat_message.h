// One line of a room's chat as it travels on the channel: the sender's nickname, the text, the
// sender's team and whether receivers with a closed panel should be told. A system line also names
// its text key and arguments, so each receiver writes it in its own language.
#pragma once

#include <string>

#include "core/json_fwd.h"
#include "engine/match_enums.h"

namespace ZQ::Chat {

struct ChatMessage {
    std::string sender;
    std::string message;
    ZQ::TeamsName senderTeam = ZQ::TeamsName::A;
    bool notify = false;

    bool operator==(const ChatMessage&) const = default;
};
ZQ_JSON_RECORD(ChatMessage)

// The members a system line adds to its record: its text key and the names it is about.
inline constexpr const char* CHAT_LINE_KEY = "key";
inline constexpr const char* CHAT_LINE_ARGS = "args";

}  // namespace ZQ::Chat
