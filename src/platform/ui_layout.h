// Arranges its visible children every frame: in a column, a row, or a grid of fixed cells, with
// padding and spacing. A column or grid can grow its own height to fit (for scroll contents).
#pragma once

#include "platform/ui_node.h"

namespace ZQ::Platform {

class UILayout : public UINode {
public:
    enum class Kind { Vertical, Horizontal, Grid };
    UILayout(std::string name, Kind kind) : UINode(std::move(name)), kind(kind) {}

    Kind kind;
    float spacing = 16;
    float padding = 0;
    Vec2 cellSize{100, 100};  // grid only
    bool fitHeight = false;
    bool stretchWidth = false;  // column only: children take the column's inner width

    void Update(float dt) override;
};

}  // namespace ZQ::Platform
