// The in-game log viewer: an overlay listing the most recent information, warning and error lines,
// each coloured by its level, shown or hidden (F1 toggles it in the client).
#pragma once

#include <deque>
#include <string>

#include "core/log.h"
#include "platform/ui_node.h"

namespace ZQ::Platform {

class LogViewer : public UINode {
public:
    static constexpr std::size_t MAX_LINES = 200;
    LogViewer();
    ~LogViewer() override;

    void Show() { visible = true; }
    void Hide() { visible = false; }
    void Toggle() { visible = !visible; }
    bool IsShown() const { return visible; }

    struct Line {
        Core::LogLevel level;
        std::string text;
    };
    const std::deque<Line>& Lines() const { return _lines; }
    static Color LevelColor(Core::LogLevel level);

    void Draw(RenderContext& ctx, const Transform& m, float alpha) override;

private:
    int _listener;
    std::deque<Line> _lines;
};

}  // namespace ZQ::Platform
