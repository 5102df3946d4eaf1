// The rich-text tags the game's texts use: <b>, <i>, <color=#RRGGBB>, <color=name> and
// <align=center>, each closed by its </tag>. Parsing never fails: a tag that is unknown, malformed
// or closes nothing open stays in the text as the characters it was written with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace ZQ::Platform {

struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;
    bool operator==(const TextRun&) const = default;
};

struct RichText {
    std::vector<TextRun> runs;
    bool centered = false;  // some part asked for <align=center>
    std::string Plain() const;
};

std::optional<Color> NamedColor(std::string_view name);
RichText ParseRichText(std::string_view source);

}  // namespace ZQ::Platform
