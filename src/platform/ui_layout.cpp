/*
 * Lays visible children out from the top left corner on each Update, overwriting their anchors,
 * pivot and position.
 */
#include "platform/ui_layout.h"

#include <algorithm>

namespace ZQ::Platform {

void UILayout::Update(float) {
    float width = RectSize().x - 2 * padding;
    // The last cell needs no spacing after it, so one is added to the width: 448 wide with cells
    // of 100 and spacing 16 gives 464 / 116 = 4 columns.
    int columns = kind == Kind::Grid ? std::max(1, int((width + spacing) / (cellSize.x + spacing))) : 1;
    float x = padding, y = padding, rowH = 0;
    int col = 0;
    for (auto& child : Children()) {
        UINode* c = child.get();
        if (!c->visible) continue;
        c->SetAnchors({0, 0}, {0, 0});
        c->pivot = {0, 0};
        if (kind == Kind::Grid) c->size = cellSize;
        if (kind == Kind::Vertical && stretchWidth) c->size.x = width;
        c->position = {x, y};
        Vec2 s = c->size;
        if (kind == Kind::Vertical) {
            y += s.y + spacing;
        } else if (kind == Kind::Horizontal) {
            x += s.x + spacing;
            rowH = std::max(rowH, s.y);
        } else {
            rowH = std::max(rowH, s.y);
            if (++col >= columns) {
                col = 0;
                x = padding;
                y += rowH + spacing;
                rowH = 0;
            } else {
                x += s.x + spacing;
            }
        }
    }
    if (!fitHeight) return;
    float content = kind == Kind::Vertical ? y - spacing : y + rowH;
    if (kind == Kind::Grid && col == 0) content = y - spacing;
    // RectSize adds the anchored span to size, so the span is taken off here: content of 300 in a
    // parent 200 high, anchored over half of it, gives size.y = 200.
    size.y = std::max(0.0f, content + padding) - (anchorMax.y - anchorMin.y) * (Parent() ? Parent()->RectSize().y : 0);
}

}  // namespace ZQ::Platform
