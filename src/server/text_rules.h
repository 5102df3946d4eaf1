// Text as the services measure and cut it: every text a client sends is valid UTF-8 (the JSON
// reader refuses anything else), so lengths are counted in characters (code points), a text is only
// ever cut between whole characters, and names may not hold control characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ZQ::Server {

// Number of characters of a valid UTF-8 text.
std::size_t Utf8Length(std::string_view text);
// The first `maxChars` characters of a valid UTF-8 text (all of it when shorter).
std::string Utf8Prefix(std::string_view text, std::size_t maxChars);
// Whether the text holds a C0 or C1 control character or DEL (NUL, ESC, line breaks...).
bool HasControlCharacters(std::string_view text);
// A name a player sees (room, lobby, nickname, channel): 1 (or 0 when `allowEmpty`) to `maxChars`
// characters, no control characters.
bool ValidName(std::string_view text, std::size_t maxChars, bool allowEmpty = false);
// Compares two secrets in time that depends only on their lengths, so a guesser learns nothing
// from how fast a refusal comes.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace ZQ::Server
