// A vertical scroll view: a clipping viewport over a content node whose height is what scrolls.
// Drags anywhere inside (also starting on a button) move the content, a release keeps its speed
// and slows down, the wheel steps it, and the offset stays within the content.
#pragma once

#include "platform/scroll_model.h"
#include "platform/ui_node.h"

namespace ZQ::Platform {

class UIScrollView : public UINode {
public:
    explicit UIScrollView(std::string name);

    UINode* Content() const { return _content; }
    ScrollModel& Model() { return _model; }

    bool Interactive() const override { return true; }
    bool CapturesDrags() const override { return true; }
    void OnPointerDown(Vec2) override { _model.BeginDrag(); }
    void OnPointerDrag(Vec2, Vec2 delta) override { _model.Drag(delta.y, _lastDt); }
    void OnPointerUp(Vec2, bool) override { _model.EndDrag(); }
    void OnPointerCancel() override { _model.EndDrag(); }
    void OnWheel(float steps) override { _model.Wheel(steps); }
    void Update(float dt) override;

private:
    UINode* _content;
    ScrollModel _model;
    float _lastDt = 1.0f / 60;
};

}  // namespace ZQ::Platform
