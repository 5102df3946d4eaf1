/*
 * Measures a label by running its displayed text through TextLayout::Lines with a width function
 * chosen by MeasurerFor. With a current App that function asks the render context in pixels and
 * converts back to canvas units; otherwise it multiplies a character count. Height, Width and
 * FittingSize differ only in the wrap width they pass and in what they take from the line count
 * and the widest line.
 */
#include "platform/text_fit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/app.h"
#include "platform/render_context.h"
#include "platform/text_layout.h"

namespace ZQ::Platform {

namespace {

FontStyle StyleOf(const UIText& label) {
    return label.bold ? (label.italic ? FontStyle::BoldItalic : FontStyle::Bold)
                      : (label.italic ? FontStyle::Italic : FontStyle::Regular);
}

// Width of a run in canvas units at `fontSize`, and the line height.
struct Measurer {
    // With an App, this holds a pointer to its render context, so a Measurer is for immediate use
    // and must not be kept.
    std::function<float(const std::string&)> width;
    float lineHeight;
};

Measurer MeasurerFor(const UIText& label, float fontSize) {
    App* app = App::Current();
    if (app) {
        // The floor keeps the divisions by ppu below away from zero.
        const float ppu = std::max(app->PixelsPerUnit(), 0.01f);
        // Measured at a whole pixel size: 20 units at 1.5 pixels per unit is 30 px, and the result
        // is divided by 1.5 again.
        const int px = std::max(4, int(std::lround(fontSize * ppu)));
        RenderContext* ctx = &app->Render();
        const FontStyle style = StyleOf(label);
        const float line = ctx->Measure(style, px, "Ag").y / ppu * label.lineSpacing;
        return {[ctx, style, px, ppu](const std::string& s) { return ctx->Measure(style, px, s).x / ppu; }, line};
    }
    // About half an em per character for Open Sans (a little more in bold).
    const float per = fontSize * (label.bold ? 0.58f : 0.54f);
    // Regular text at size 40 counts 21.6 units a character, so five characters make 108;
    // continuation bytes add nothing.
    return {[per](const std::string& s) {
                std::size_t chars = 0;
                for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
                return per * float(chars);
            },
            fontSize * 1.36f * label.lineSpacing};
}

// Lines of the label's displayed text wrapped to `width` (0: no wrapping), and the widest.
int CountLines(const UIText& label, const Measurer& m, float width, float* widest) {
    const std::vector<TextSpan> spans{{label.DisplayedText(), StyleOf(label), label.color}};
    const auto lines = TextLayout::Lines(spans, [&m](FontStyle, const std::string& s) { return m.width(s); }, label.wrap, width);
    *widest = 0;
    for (const TextLine& line : lines) *widest = std::max(*widest, line.width);
    return int(lines.size());
}

}  // namespace

float TextFit::Height(const UIText& label, float width) {
    // Needed because Lines returns at least one line even for empty text, which would give one
    // line's height.
    if (label.Text().empty()) return 0;
    Measurer m = MeasurerFor(label, label.fontSize);
    float widest = 0;
    return m.lineHeight * float(CountLines(label, m, width, &widest));
}

float TextFit::Width(const UIText& label) {
    Measurer m = MeasurerFor(label, label.fontSize);
    float widest = 0;
    CountLines(label, m, 0, &widest);
    return widest;
}

float TextFit::FittingSize(const UIText& label, float maxSize, float minSize) {
    const Vec2 box = label.RectSize();
    // Each size gets its own Measurer, as widths and wrapping change with it. From 40 down to 25
    // the sizes tried are 40, 38 and so on to 26; 25 is then returned without being measured.
    for (float size = maxSize; size > minSize; size -= 2) {
        Measurer m = MeasurerFor(label, size);
        float widest = 0;
        const int lines = CountLines(label, m, box.x, &widest);
        // The width is checked even when wrapping, because a single word wider than the box stays
        // whole. The half unit absorbs rounding.
        if (widest <= box.x + 0.5f && m.lineHeight * float(lines) <= box.y + 0.5f) return size;
    }
    return minSize;
}

}  // namespace ZQ::Platform
