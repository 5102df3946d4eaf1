/*
 * Cuts a settings text at each '/' after trimming whitespace from its two ends, so "A/2//3" gives
 * "A", "2", "" and "3".
 */
#include "engine/text_list.h"

namespace ZQ {

std::vector<std::string> SplitSettingsList(std::string_view text) {
    const char* spaces = " \t\r\n\f\v";
    auto first = text.find_first_not_of(spaces);
    // Blank text gives one empty entry, not an empty list, so the result has at least one element.
    if (first == std::string_view::npos) return {""};
    auto last = text.find_last_not_of(spaces);
    text = text.substr(first, last - first + 1);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        auto slash = text.find('/', start);
        parts.emplace_back(text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

}  // namespace ZQ
