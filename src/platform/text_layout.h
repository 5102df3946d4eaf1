// Breaks styled text into lines the one way both drawing and measuring use: words wrap at spaces
// to a width, "\n" starts a line, and neighbouring words of one style and colour are joined into
// one piece, so a line of plain text is measured and drawn as a whole (the font's own spacing and
// kerning, not a sum of rounded word widths). Widths leave out a line's trailing spaces, so
// centred and right-aligned lines sit where they should.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace ZQ::Platform {

enum class FontStyle;

struct TextSpan {
    std::string text;
    FontStyle style;
    Color color;
};

struct TextLine {
    std::vector<TextSpan> pieces;
    std::vector<float> widths;  // each piece's advance
    float width = 0;            // without the trailing spaces
};

class TextLayout {
public:
    using Measure = std::function<float(FontStyle, const std::string&)>;
    // `maxWidth` <= 0 or `wrap` false: lines break only at "\n".
    static std::vector<TextLine> Lines(const std::vector<TextSpan>& spans, const Measure& measure, bool wrap,
                                       float maxWidth);
};

}  // namespace ZQ::Platform
