/*
 * Reads a version from left to right, one dot-separated part per turn, into an array that starts
 * as zeros.
 */
#include "app/version_number.h"

#include <charconv>

namespace ZQ::App {

std::optional<VersionNumber> VersionNumber::Parse(std::string_view text) {
    VersionNumber version;
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        auto dot = text.find('.', start);
        auto part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Rejects a fifth part, empty parts as in "1..2" or "1.", and runs over nine digits, so
        // the conversion below cannot overflow a long long.
        if (count == 4 || part.empty() || part.size() > 9) return std::nullopt;
        for (char c : part) if (c < '0' || c > '9') return std::nullopt;
        std::from_chars(part.data(), part.data() + part.size(), version._parts[count++]);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (count < 2) return std::nullopt;
    return version;
}

}  // namespace ZQ::App
