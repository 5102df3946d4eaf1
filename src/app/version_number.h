// Dotted version numbers of two to four parts ("1.7", "2.0.1", "1.2.3.4"), compared part by part
// with missing parts counted as 0, so "1.7" equals "1.7.0".
#pragma once

#include <array>
#include <compare>
#include <optional>
#include <string_view>

namespace ZQ::App {

class VersionNumber {
public:
    // Nothing for anything that is not two to four dot-separated runs of decimal digits.
    static std::optional<VersionNumber> Parse(std::string_view text);

    // Part by part (written out: the browser build's library has no ordering of std::array).
    friend std::strong_ordering operator<=>(const VersionNumber& a, const VersionNumber& b) {
        for (std::size_t i = 0; i < a._parts.size(); ++i)
            if (a._parts[i] != b._parts[i]) return a._parts[i] <=> b._parts[i];
        return std::strong_ordering::equal;
    }
    friend bool operator==(const VersionNumber& a, const VersionNumber& b) { return a._parts == b._parts; }

private:
    std::array<long long, 4> _parts{};
};

}  // namespace ZQ::App
