// Measures labels before they are drawn, the way UIText wraps them: how tall a text is at a
// width, and the largest font size (within limits) at which it fits its rectangle. With a window
// the fonts themselves measure; without one (tests) an estimate from the font size stands in.
#pragma once

#include "platform/ui_text.h"

namespace ZQ::Platform {

class TextFit {
public:
    // Height in canvas units of the label's text wrapped to `width` canvas units.
    static float Height(const UIText& label, float width);
    // Width in canvas units of the widest line, unwrapped.
    static float Width(const UIText& label);
    // The largest size from `maxSize` down to `minSize` (in steps of 2) at which the text fits
    // the label's rectangle; `minSize` when none does.
    static float FittingSize(const UIText& label, float maxSize, float minSize);
};

}  // namespace ZQ::Platform
