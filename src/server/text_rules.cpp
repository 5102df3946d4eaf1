/*
 * Measures, cuts and screens UTF-8 text byte by byte without decoding it, by telling the bytes
 * that begin a character from those that continue one. The name check combines the character count
 * with the control scan, while the secret comparison stands apart and works on raw bytes.
 */
#include "server/text_rules.h"

namespace ZQ::Server {

namespace {
bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t Utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += Continuation(static_cast<unsigned char>(c)) ? 0 : 1;
    return n;
}

std::string Utf8Prefix(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Continuation(static_cast<unsigned char>(text[i]))) continue;
        // The cut waits for the lead byte of the next character, so the last one kept has all its
        // bytes: "éa" (C3 A9 61) with maxChars 1 stops at i = 2 and returns C3 A9.
        if (chars++ == maxChars) return std::string(text.substr(0, i));
    }
    return std::string(text);
}

bool HasControlCharacters(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return true;
        // C1 controls U+0080 to U+009F are written C2 80 to C2 9F.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
    }
    return false;
}

bool ValidName(std::string_view text, std::size_t maxChars, bool allowEmpty) {
    if (text.empty()) return allowEmpty;
    return Utf8Length(text) <= maxChars && !HasControlCharacters(text);
}

bool SameSecret(std::string_view a, std::string_view b) {
    // Every byte of the longer text is looked at whatever the other holds.
    std::size_t n = a.size() > b.size() ? a.size() : b.size();
    // Unequal lengths start as a difference, because the zero padding below would otherwise let a
    // text match itself followed by NUL bytes.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

}  // namespace ZQ::Server
