/*
 * Draws a label by splitting its text into styled spans, breaking these into lines and placing one
 * textured quad per piece. Layout runs in pixels at the node's current scale, and the transform
 * then cancels that scale. Nothing is cached here between draws, so changed text or style fields
 * take effect at the next Draw; only SetText asks for a redraw.
 */
#include "platform/ui_text.h"

#include <cmath>

#include "core/redraw.h"
#include "platform/render_context.h"
#include "platform/text_layout.h"

namespace ZQ::Platform {

// Letters are replaced byte for byte, so the length stays the same: é (C3 A9) becomes É (C3 89).
// Other characters pass through unchanged.
std::string ToUpperUtf8(const std::string& s) {
    std::string out = s;
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = out[i];
        if (c >= 'a' && c <= 'z') out[i] = char(c - 32);
        // Latin-1 letters à..þ (except ÷) are two bytes C3 A0..BE; their capitals are C3 80..9E.
        else if (c == 0xC3 && i + 1 < out.size()) {
            unsigned char n = out[i + 1];
            if (n >= 0xA0 && n <= 0xBE && n != 0xB7) out[i + 1] = char(n - 0x20);
            ++i;
        }
    }
    return out;
}

void UIText::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    Core::Redraw::Request();  // a text changed by code, wherever it came from, shows at once
}

std::string UIText::DisplayedText() const {
    std::string plain = rich ? ParseRichText(_text).Plain() : _text;
    return upperCase ? ToUpperUtf8(plain) : plain;
}

namespace {
FontStyle StyleOf(bool bold, bool italic) {
    return bold ? (italic ? FontStyle::BoldItalic : FontStyle::Bold) : (italic ? FontStyle::Italic : FontStyle::Regular);
}
}  // namespace

void UIText::Draw(RenderContext& ctx, const Transform& m, float alpha) {
    if (_text.empty()) return;
    float scale = m.Scale();
    if (scale <= 0) return;
    // Size 40 at scale 0.5 is drawn at 20 pixels; tiny scales stop at 4.
    int px = std::max(4, int(std::lround(fontSize * scale)));
    RichText parsed;
    if (rich) parsed = ParseRichText(_text);
    else parsed.runs.push_back(TextRun{_text, false, false, std::nullopt});
    Rect r = LocalRect();

    std::vector<TextSpan> spans;
    for (auto& run : parsed.runs) {
        Color col = run.color.value_or(color);
        // Opacity comes from the label's own colour, so a coloured run changes hue but not alpha.
        col.a = color.a;
        spans.push_back({upperCase ? ToUpperUtf8(run.text) : run.text, StyleOf(bold || run.bold, italic || run.italic), col});
    }
    auto measure = [&ctx, px](FontStyle style, const std::string& s) { return ctx.Measure(style, px, s).x; };
    std::vector<TextLine> lines = TextLayout::Lines(spans, measure, wrap, r.w * scale);

    float lineH = ctx.Measure(StyleOf(bold, italic), px, "Ag").y * lineSpacing;
    float totalH = lineH * lines.size();
    float y = r.y * scale;
    // The whole block is centred: with r.y = -100, r.h = 200, scale 1 and 60 pixels of lines, y
    // starts at -30.
    if (vAlign == TextVAlign::Middle) y = (r.y + r.h / 2) * scale - totalH / 2;
    if (vAlign == TextVAlign::Bottom) y = (r.y + r.h) * scale - totalH;
    TextAlign a = parsed.centered ? TextAlign::Center : align;
    Transform unit = m * Transform::Scaling({1 / scale, 1 / scale});  // draw in pixels of this node
    for (auto& line : lines) {
        float x = r.x * scale;
        if (a == TextAlign::Center) x = (r.x + r.w / 2) * scale - line.width / 2;
        if (a == TextAlign::Right) x = (r.x + r.w) * scale - line.width;
        for (std::size_t i = 0; i < line.pieces.size(); ++i) {
            const TextSpan& p = line.pieces[i];
            TextTexture t = ctx.Text(p.style, px, p.text);
            // Only the drawn position is rounded; x keeps its fraction, so rounding errors do not
            // add up along the line. A piece without a texture still takes up its width.
            if (t.texture) ctx.Quad(t.texture, unit, {std::round(x), std::round(y), float(t.w), float(t.h)}, p.color, alpha);
            x += line.widths[i];
        }
        y += lineH;
    }
}

}  // namespace ZQ::Platform
