// Text that other players typed or chose (chat lines, nicknames, room names) made safe to show and
// to send: broken UTF-8 and control characters dropped, rich-text tags removed so nothing a player
// writes is ever drawn as markup, runs of white space made one space, the ends trimmed, and the
// length capped in characters and in bytes (the server counts bytes).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ZQ::Chat {

struct PlayerText {
    // Every "<...>" with something inside, removed again until none is left ("<<b>b>" leaves "b>").
    static std::string StripMarkup(std::string_view text);
    // Valid UTF-8 only, without C0 and C1 controls, DEL and the bidirectional overrides; tabs and
    // line breaks become spaces.
    static std::string RemoveControlCharacters(std::string_view text);
    static std::string CollapseSpaces(std::string_view text);
    static std::string Trim(std::string_view text);
    static std::size_t Utf8Length(std::string_view text);
    // At most maxChars characters and maxBytes bytes, cut on a character boundary (0: no cap).
    static std::string Truncate(std::string_view text, std::size_t maxChars, std::size_t maxBytes = 0);

    // The whole cleaning, then the cap.
    static std::string Clean(std::string_view text, std::size_t maxChars = 0, std::size_t maxBytes = 0);
    // Whether cleaning (without the cap) would change anything but the outer white space.
    static bool NeedsCleaning(std::string_view text);
};

}  // namespace ZQ::Chat
