/*
 * Hands the content and viewport heights to the scroll model on each update and places the content
 * at the offset it returns; input handlers change only the model.
 */
#include "platform/ui_scroll_view.h"

#include "core/redraw.h"

namespace ZQ::Platform {

UIScrollView::UIScrollView(std::string name) : UINode(std::move(name)) {
    clip = true;
    _content = Add<UINode>("Content");
    _content->SetAnchors({0, 0}, {1, 0});
    _content->pivot = {0.5f, 0};
    _content->size = {0, 0};
}

void UIScrollView::Update(float dt) {
    // A zero step is not kept, because drags pass this value to the model as their time step.
    if (dt > 0) _lastDt = dt;
    _model.SetSizes(_content->size.y, RectSize().y);
    _model.Update(dt);
    const Vec2 offset{0, -_model.Offset()};
    if (offset.y != _content->position.y) Core::Redraw::Request();  // still gliding after a release
    _content->position = offset;
}

}  // namespace ZQ::Platform
