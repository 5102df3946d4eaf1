/*
 * Checks a nickname as typed and hands back its cleaned form, and accepts an avatar only on an
 * exact match with a non-empty list entry.
 */
#include "debug/profile_rules.h"

#include <algorithm>

namespace ZQ::QuilloTruco::DebugTool {

std::optional<std::string> CleanNickname(std::string_view typed) {
    if (!App::NicknameRules::IsAcceptable(typed)) return std::nullopt;
    return App::NicknameRules::Clean(typed);
}

bool IsListedAvatar(const std::vector<std::string>& avatars, std::string_view name) {
    return !name.empty() && std::find(avatars.begin(), avatars.end(), name) != avatars.end();
}

}  // namespace ZQ::QuilloTruco::DebugTool
