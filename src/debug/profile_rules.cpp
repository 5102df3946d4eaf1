#include "debug/profile_rules.h"

#include <algorithm>
#include <cstdint>

namespace ZQ::QuilloTruco::DebugTool {

namespace {

// Decodes one code point at text[i]; false (and one byte skipped) for a broken sequence.
bool Decode(std::string_view text, std::size_t& i, char32_t& cp, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
        i += 1;
        return false;
    }
    cp = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            i += 1;
            return false;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        i += 1;
        return false;
    }
    i += length;
    return true;
}

bool IsBlank(char32_t cp) { return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A); }

// Controls, and the characters that show nothing but change how text reads or compares.
bool IsHidden(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF || cp == 0xAD;
}

}  // namespace

std::size_t CountCharacters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::optional<std::string> CleanNickname(std::string_view typed) {
    std::string out;
    std::size_t characters = 0;
    bool pendingSpace = false;
    for (std::size_t i = 0; i < typed.size() && characters < MAX_NICKNAME_CHARS;) {
        const std::size_t start = i;
        char32_t cp = 0;
        std::size_t length = 0;
        if (!Decode(typed, i, cp, length)) continue;
        if (IsBlank(cp)) {
            pendingSpace = !out.empty();  // leading blanks go; inner runs become one space
            continue;
        }
        if (IsHidden(cp)) continue;
        if (pendingSpace) {
            if (characters + 1 >= MAX_NICKNAME_CHARS) break;  // a name never ends in the space
            out += ' ';
            ++characters;
            pendingSpace = false;
        }
        out.append(typed.substr(start, length));
        ++characters;
    }
    if (characters < MIN_NICKNAME_CHARS) return std::nullopt;
    return out;
}

bool IsListedAvatar(const std::vector<std::string>& avatars, std::string_view name) {
    return !name.empty() && std::find(avatars.begin(), avatars.end(), name) != avatars.end();
}

}  // namespace ZQ::QuilloTruco::DebugTool
