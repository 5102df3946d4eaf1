/*
 * Shows a table control a second time above the dimming while the control itself stays where it is
 * in its own tree. Sync copies the target's canvas bounds into the proxy's position and size, Draw
 * renders the target's tree through the target's own transforms, and the pointer methods convert
 * each point before passing it on. The target is held by plain pointer and not owned, so it must
 * outlive the proxy.
 */
#include "tutorial/ui_raised_control.h"

#include <algorithm>
#include <cmath>

#include "platform/app.h"

namespace ZQ::Tutorial {

using namespace Platform;

void PlaceAtCanvasPoint(UINode& node, Vec2 canvasPoint) {
    node.SetAnchors({0, 0}, {0, 0});
    UINode* parent = node.Parent();
    if (!parent) {
        node.position = canvasPoint;
        return;
    }
    const Vec2 local = parent->WorldTransform().Inverse().Apply(canvasPoint);
    const Rect pr = parent->LocalRect();
    // Position counts from the parent's top-left corner, so the corner's own local offset is taken
    // off: with a rectangle starting at x -100, local x 30 becomes position 130.
    node.position = local - Vec2{pr.x, pr.y};
}

UIRaisedControl::UIRaisedControl(UINode* target, bool clickable) : UINode("Raised"), _target(target), _clickable(clickable) {
    pivot = {0, 0};
}

// A press under way on the copy must not outlive it.
UIRaisedControl::~UIRaisedControl() {
    if (App* app = App::Current()) app->Input().Forget(this);
}

void UIRaisedControl::Sync() {
    if (!_target || !Parent()) return;
    const Rect bounds = _target->WorldBounds();
    const Transform toParent = Parent()->WorldTransform().Inverse();
    const Vec2 a = toParent.Apply({bounds.x, bounds.y});
    const Vec2 b = toParent.Apply({bounds.x + bounds.w, bounds.y + bounds.h});
    PlaceAtCanvasPoint(*this, {bounds.x, bounds.y});
    // The parent may be scaled, so the size comes from two converted corners; fabs keeps it
    // positive if the parent mirrors an axis.
    size = {std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void UIRaisedControl::Update(float) { Sync(); }

void UIRaisedControl::Draw(RenderContext& ctx, const Transform& m, float alpha) {
    if (!_target || !_target->IsShownInTree()) return;
    // The canvas-to-pixels transform, and the transparency the control's own parents give it.
    const Transform canvasToPixels = m * WorldTransform().Inverse();
    // The loop starts at the target's parent, leaving out the target's own alpha: parents at 0.5
    // and 0.8 give 0.4.
    float parentsAlpha = 1;
    for (UINode* n = _target->Parent(); n; n = n->Parent()) parentsAlpha *= std::clamp(n->alpha, 0.0f, 1.0f);
    const Transform parentToPixels = _target->Parent() ? canvasToPixels * _target->Parent()->WorldTransform() : canvasToPixels;
    _target->DrawTree(ctx, parentToPixels, parentsAlpha * alpha);
}

bool UIRaisedControl::Interactive() const { return _clickable && _target && _target->IsShownInTree() && _target->Interactive(); }

Vec2 UIRaisedControl::ToTarget(Vec2 local) const { return _target->WorldTransform().Inverse().Apply(WorldTransform().Apply(local)); }

void UIRaisedControl::OnPointerDown(Vec2 local) {
    if (_target) _target->OnPointerDown(ToTarget(local));
}

// Only the point is converted; the delta is in canvas units, which both nodes share.
void UIRaisedControl::OnPointerDrag(Vec2 local, Vec2 canvasDelta) {
    if (_target) _target->OnPointerDrag(ToTarget(local), canvasDelta);
}

void UIRaisedControl::OnPointerUp(Vec2 local, bool inside) {
    if (_target) _target->OnPointerUp(ToTarget(local), inside);
}

void UIRaisedControl::OnPointerCancel() {
    if (_target) _target->OnPointerCancel();
}

}  // namespace ZQ::Tutorial
