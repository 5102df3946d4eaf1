// A control of the table shown above the tutorial's dimming: the proxy sits over the control,
// draws it again on top as it is at that moment (moving, fading), and, when clickable, hands the
// control every press made on it, so the control acts exactly as it would without the overlay.
#pragma once

#include "platform/ui_node.h"

namespace ZQ::Tutorial {

// Puts `node` (anchored at its parent's top-left corner) so that its pivot lands on a canvas point.
void PlaceAtCanvasPoint(Platform::UINode& node, Platform::Vec2 canvasPoint);

class UIRaisedControl : public Platform::UINode {
public:
    UIRaisedControl(Platform::UINode* target, bool clickable);
    ~UIRaisedControl() override;

    Platform::UINode* Target() const { return _target; }
    bool Clickable() const { return _clickable; }
    // Follows the control's place on the canvas (done every frame).
    void Sync();

    void Update(float dt) override;
    void Draw(Platform::RenderContext& ctx, const Platform::Transform& m, float alpha) override;
    bool Interactive() const override;
    void OnPointerDown(Platform::Vec2 local) override;
    void OnPointerDrag(Platform::Vec2 local, Platform::Vec2 canvasDelta) override;
    void OnPointerUp(Platform::Vec2 local, bool inside) override;
    void OnPointerCancel() override;

private:
    Platform::Vec2 ToTarget(Platform::Vec2 local) const;

    Platform::UINode* _target;
    bool _clickable;
};

}  // namespace ZQ::Tutorial
