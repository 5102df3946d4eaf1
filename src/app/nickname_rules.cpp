/*
 * Turns raw nickname text into a displayable one in a fixed sequence: decode UTF-8, drop hidden
 * characters, drop markup, then join the rest up to the character limit. FilterTyping stops there,
 * while Clean also collapses and trims blanks. The steps pass Char values whose bytes are views,
 * so the source text must outlive them; Join makes the owned copy.
 */
#include "app/nickname_rules.h"

#include <vector>

namespace ZQ::App {

namespace {

// One decoded character; bytes that are not UTF-8 become nothing.
struct Char {
    char32_t code;
    std::string_view bytes;
};

std::vector<Char> Decode(std::string_view text) {
    std::vector<Char> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length, and 0 marks a byte that cannot start a character. For
        // "é" (C3 A9), C3 gives n = 2 and payload 3, then (3 << 6) | 0x29 = 0xE9.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool valid = n > 0 && i + n <= text.size();
        char32_t code = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; valid && k < n; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (cc & 0x3F);
        }
        if (!valid) {
            // Skipping one byte rather than n lets decoding pick up again at once: in C3 41 only
            // the C3 is lost and "A" is kept.
            ++i;
            continue;
        }
        out.push_back({code, text.substr(i, n)});
        i += n;
    }
    return out;
}

// Control characters, and the invisible ones that reorder or hide text.
bool IsHidden(char32_t c) {
    // Tab and newline fall under 0x20, so they vanish instead of turning into blanks: "a", tab,
    // "b" becomes "ab".
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
           (c >= 0xD800 && c <= 0xDFFF);
}

bool IsBlank(char32_t c) { return c == ' ' || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A); }

// Whole tags ("<b>", "</color>", "<color=#fff>") go first; a stray bracket left after that goes too.
std::vector<Char> WithoutMarkup(const std::vector<Char>& chars) {
    std::vector<Char> out;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].code == '<') {
            std::size_t j = i + 1;
            while (j < chars.size() && chars[j].code != '>' && chars[j].code != '<') ++j;
            // The scan also stops at another '<', which leaves the first one a stray bracket:
            // "a<b<i>c" gives "abc". No bracket of either kind survives this function.
            if (j < chars.size() && chars[j].code == '>') {
                i = j;
                continue;
            }
        }
        if (chars[i].code == '<' || chars[i].code == '>') continue;
        out.push_back(chars[i]);
    }
    return out;
}

std::vector<Char> Filtered(std::string_view text) {
    std::vector<Char> visible;
    for (const Char& c : Decode(text))
        if (!IsHidden(c.code)) visible.push_back(c);
    return WithoutMarkup(visible);
}

// The limit counts characters, not bytes, so a multi-byte character is never cut in half.
std::string Join(const std::vector<Char>& chars, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < chars.size() && i < limit; ++i) out += chars[i].bytes;
    return out;
}

}  // namespace

std::string NicknameRules::FilterTyping(std::string_view text) { return Join(Filtered(text), MAX_CHARS); }

std::string NicknameRules::Clean(std::string_view text) {
    std::vector<Char> collapsed;
    for (const Char& c : Filtered(text)) {
        if (IsBlank(c.code)) {
            // A blank is added only after a non-blank, which drops leading blanks and reduces a
            // run to one plain space.
            if (!collapsed.empty() && collapsed.back().code != ' ') collapsed.push_back({' ', " "});
            continue;
        }
        collapsed.push_back(c);
    }
    // Capping comes before trimming because the cut can leave a space at the end: 15 letters, a
    // space and more text come out as the 15 letters.
    if (collapsed.size() > MAX_CHARS) collapsed.resize(MAX_CHARS);
    while (!collapsed.empty() && collapsed.back().code == ' ') collapsed.pop_back();
    return Join(collapsed, MAX_CHARS);
}

bool NicknameRules::IsAcceptable(std::string_view text) { return CharacterCount(Clean(text)) >= MIN_CHARS; }

std::size_t NicknameRules::CharacterCount(std::string_view text) { return Decode(text).size(); }

}  // namespace ZQ::App
