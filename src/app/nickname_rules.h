// What a nickname may be, wherever one is typed, saved or received: no markup (the labels read
// "<b>" and "<color=...>" as styles), no control or invisible formatting characters, blanks
// collapsed and trimmed, at most MAX_CHARS characters; usable only with at least MIN_CHARS left.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ZQ::App {

class NicknameRules {
public:
    static constexpr std::size_t MAX_CHARS = 16;
    static constexpr std::size_t MIN_CHARS = 3;

    // While typing: markup and control characters go, the length is capped, blanks stay as typed.
    static std::string FilterTyping(std::string_view text);
    // For saving and showing: filtered, blanks collapsed, trimmed, capped.
    static std::string Clean(std::string_view text);
    // Clean(text) is long enough to be a nickname.
    static bool IsAcceptable(std::string_view text);
    // Characters, not bytes ("Zé" is two).
    static std::size_t CharacterCount(std::string_view text);
};

}  // namespace ZQ::App
