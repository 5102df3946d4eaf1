// The rules a nickname and an avatar must follow before the debug panel puts them into the local
// profile, which is stored and shown to other players: the nickname follows the game's one rule
// (App::NicknameRules) and must keep at least its minimum of characters; the avatar must be a line
// of the avatar list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/nickname_rules.h"

namespace ZQ::QuilloTruco::DebugTool {

inline constexpr std::size_t MAX_NICKNAME_CHARS = App::NicknameRules::MAX_CHARS;
inline constexpr std::size_t MIN_NICKNAME_CHARS = App::NicknameRules::MIN_CHARS;

// The nickname as it may be stored, or nothing when too little of it is left.
std::optional<std::string> CleanNickname(std::string_view typed);
// The number of characters (code points) of valid UTF-8 text.
inline std::size_t CountCharacters(std::string_view text) { return App::NicknameRules::CharacterCount(text); }
bool IsListedAvatar(const std::vector<std::string>& avatars, std::string_view name);

}  // namespace ZQ::QuilloTruco::DebugTool
