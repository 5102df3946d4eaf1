// Dotted version numbers of two to four parts ("1.7", "2.0.1", "1.2.3.4"), compared part by part
// with missing parts counted as 0, so "1.7" equals "1.7.0".
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ZQ::App {

class VersionNumber {
public:
    // Nothing for anything that is not two to four dot-separated runs of decimal digits.
    static std::optional<VersionNumber> Parse(std::string_view text);

    friend auto operator<=>(const VersionNumber&, const VersionNumber&) = default;

private:
    std::array<long long, 4> _parts{};
};

}  // namespace ZQ::App
