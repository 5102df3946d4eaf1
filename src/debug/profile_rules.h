// The rules a nickname and an avatar must follow before they go into the local profile, which is
// stored and shown to other players: the nickname loses control and invisible characters and
// broken UTF-8, its runs of blanks become one space, it is trimmed and cut to MAX_NICKNAME_CHARS
// characters, and it must keep more than two characters; the avatar must be a line of the avatar
// list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZQ::QuilloTruco::DebugTool {

inline constexpr std::size_t MAX_NICKNAME_CHARS = 20;
inline constexpr std::size_t MIN_NICKNAME_CHARS = 3;

// The nickname as it may be stored, or nothing when too little of it is left.
std::optional<std::string> CleanNickname(std::string_view typed);
// The number of characters (code points) of valid UTF-8 text.
std::size_t CountCharacters(std::string_view text);
bool IsListedAvatar(const std::vector<std::string>& avatars, std::string_view name);

}  // namespace ZQ::QuilloTruco::DebugTool
