// The constants both ends of the protocol must agree on, defined once: the application ids and
// protocol versions a client presents to the realtime and chat services, and the server's default
// port. Header only and free of Beast, so the clients (net/, chat/), the game and the tools use the
// very values the server checks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZQ::Protocol {

inline constexpr const char* REALTIME_APP_ID = "quillo-truco";
inline constexpr const char* REALTIME_VERSION = "1.7";
inline constexpr const char* CHAT_APP_ID = "quillo-truco-chat";
inline constexpr const char* CHAT_VERSION = "1.1";
inline constexpr uint16_t DEFAULT_PORT = 7770;
// An account's sign-in signs this, then the server's challenge, a line break and the realtime
// user id the challenge was given to.
inline constexpr const char* ACCOUNT_SIGN_IN_PREFIX = "quillo-truco sign-in\n";
// Most members of one JSON object in a message: the server refuses a message with more (a
// setting), and the clients drop one the server sends. Far above any record of the game.
inline constexpr std::size_t MAX_OBJECT_MEMBERS = 1000;

}  // namespace ZQ::Protocol
