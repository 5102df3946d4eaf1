/*
 * Cleans text in small steps that keep no state: the UTF-8 decoder drops broken and hidden
 * characters, then tags are stripped, spaces collapsed, ends trimmed and the length capped. Clean
 * fixes that order, because a step may rely on what an earlier one removed. Utf8Length and
 * Truncate look only at the top two bits of each byte, so their counts are right only for valid
 * UTF-8.
 */
#include "chat/panel/player_text.h"

#include <cstdint>

namespace ZQ::Chat {

namespace {

// The next code point of valid UTF-8 at i (advancing i), or -1 for a broken byte (skipped alone).
long NextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The high bits of the first byte tell how many bytes follow: 0xC3 >> 5 is 6, so one does.
    // 0x80 fits no case and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // Also catches a sequence cut off by the end: in a text of 3 bytes with i at 2, one extra byte
    // would lie at index 3.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return -1;
    }
    // Keeps the payload bits of the first byte: 0xC3 gives 3, and a following 0xA9 makes (3 << 6)
    // | 0x29, which is 0xE9.
    long cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = byte(i + k);
        if ((n & 0xC0) != 0x80) {
            // Only the first byte is skipped, so a valid character starting at the offending byte
            // is still read.
            ++i;
            return -1;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    // Refuses overlong forms, such as 0xC0 0xBC, which would spell '<' in two bytes.
    static constexpr long SMALLEST[] = {0, 0x80, 0x800, 0x10000};
    if (cp < SMALLEST[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += extra + 1;
    return cp;
}

bool IsHiddenControl(long cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2069) || cp == 0xFEFF;
}

}  // namespace

std::string PlayerText::StripMarkup(std::string_view text) {
    std::string current(text);
    for (;;) {
        std::string out;
        out.reserve(current.size());
        std::size_t i = 0;
        bool removed = false;
        while (i < current.size()) {
            std::size_t close = current[i] == '<' ? current.find('>', i + 1) : std::string::npos;
            // A '<' with no '>' after it, or with one directly after it, is kept as text, so "a <
            // b" and "<>" survive.
            if (close != std::string::npos && close > i + 1) {
                i = close + 1;
                removed = true;
                continue;
            }
            out += current[i++];
        }
        // Each earlier pass shortened the text, so the loop must reach a pass that removes
        // nothing.
        if (!removed) return out;
        current = std::move(out);
    }
}

std::string PlayerText::RemoveControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        long cp = NextCodePoint(text, i);
        if (cp < 0) continue;
        // Tested before the hidden controls, which include these three; dropping them would join
        // two words into one.
        if (cp == '\t' || cp == '\n' || cp == '\r') out += ' ';
        else if (!IsHiddenControl(cp)) out.append(text.substr(start, i - start));
    }
    return out;
}

std::string PlayerText::CollapseSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

std::string PlayerText::Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

std::size_t PlayerText::Utf8Length(std::string_view text) {
    // Continuation bytes are not counted, so a two-byte letter adds one.
    std::size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string PlayerText::Truncate(std::string_view text, std::size_t maxChars, std::size_t maxBytes) {
    std::size_t chars = 0, end = 0;
    // Runs one step past the last byte, so the end of the text counts as a boundary. For "aéb",
    // maxChars 2 stops at index 3 and gives "aé"; maxBytes 2 finds index 3 too far and gives "a".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        bool boundary = i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (!boundary) continue;
        if (maxBytes > 0 && i > maxBytes) break;
        end = i;
        if (i == text.size() || (maxChars > 0 && chars == maxChars)) break;
        ++chars;
    }
    return std::string(text.substr(0, end));
}

std::string PlayerText::Clean(std::string_view text, std::size_t maxChars, std::size_t maxBytes) {
    // Controls go first: a tag split by a hidden character must not survive as markup.
    std::string clean = Trim(CollapseSpaces(StripMarkup(RemoveControlCharacters(text))));
    if (maxChars == 0 && maxBytes == 0) return clean;
    // The cut can leave a space at the end: "ab cd" capped at 3 characters is "ab ", trimmed to
    // "ab".
    return Trim(Truncate(clean, maxChars, maxBytes));
}

bool PlayerText::NeedsCleaning(std::string_view text) { return Clean(text) != Trim(text); }

}  // namespace ZQ::Chat
