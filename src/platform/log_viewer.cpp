/*
 * Collects log lines through a listener and draws the newest ones that fit, oldest at the top. The
 * listener captures this, so it is removed in the destructor.
 */
#include "platform/log_viewer.h"

#include <cmath>

#include "core/redraw.h"
#include "platform/render_context.h"

namespace ZQ::Platform {

LogViewer::LogViewer() : UINode("LogViewer") {
    visible = false;
    order = 1000;
    _listener = Core::Log::AddListener([this](Core::LogLevel level, const std::string& text) {
        if (level == Core::LogLevel::Debug) return;
        _lines.push_back({level, text});
        // The oldest line goes first, which keeps the list at MAX_LINES or fewer.
        if (_lines.size() > MAX_LINES) _lines.pop_front();
        if (visible) Core::Redraw::Request();
    });
}

LogViewer::~LogViewer() { Core::Log::RemoveListener(_listener); }

Color LogViewer::LevelColor(Core::LogLevel level) {
    switch (level) {
        case Core::LogLevel::Warning: return Color::Rgb(0xffd54f);
        case Core::LogLevel::Error: return Color::Rgb(0xff5252);
        default: return Color::Rgb(0xeeeeee);
    }
}

void LogViewer::Draw(RenderContext& ctx, const Transform& m, float alpha) {
    Rect r = LocalRect();
    ctx.Fill(m, r, Color::Rgb(0x000000, 200), alpha);
    float scale = m.Scale();
    const float lineH = 34;
    int px = std::max(6, int(std::lround(26 * scale)));
    std::size_t fit = std::size_t(std::max(1.0f, (r.h - 20) / lineH));
    // With a height of 1920, (1920 - 20) / 34 gives 55 lines, so a list of 200 starts at index
    // 145.
    std::size_t first = _lines.size() > fit ? _lines.size() - fit : 0;
    // Cancels the scale of m so that one unit is one pixel and the text is drawn at its rasterised
    // size; positions are multiplied by scale to match.
    Transform unit = m * Transform::Scaling({1 / scale, 1 / scale});
    float y = r.y + 10;
    for (std::size_t i = first; i < _lines.size(); ++i, y += lineH) {
        TextTexture t = ctx.Text(FontStyle::Regular, px, _lines[i].text.substr(0, 160));
        if (t.texture)
            ctx.Quad(t.texture, unit, {std::round((r.x + 12) * scale), std::round(y * scale), float(t.w), float(t.h)},
                     LevelColor(_lines[i].level), alpha);
    }
}

}  // namespace ZQ::Platform
