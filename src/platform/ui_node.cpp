/*
 * Keeps a tree in which each node owns its children, and works out geometry on request from the
 * parent chain, with nothing cached. Updating and drawing walk down the tree in sorted order,
 * parents first; hit testing walks it backwards, so that what is drawn last is asked first.
 */
#include "platform/ui_node.h"

#include <algorithm>

#include "platform/render_context.h"

namespace ZQ::Platform {

UINode* UINode::AddChild(std::unique_ptr<UINode> child) {
    child->_parent = this;
    _children.push_back(std::move(child));
    return _children.back().get();
}

// Destroys the child with everything below it, so pointers into that subtree are dead afterwards.
// A node that is not a direct child is left alone.
void UINode::RemoveChild(UINode* child) {
    std::erase_if(_children, [child](const auto& c) { return c.get() == child; });
}

void UINode::ClearChildren() { _children.clear(); }

// Tries the whole path from the direct children first, then searches each child's subtree in turn,
// so a match starting at this level wins over a deeper one that starts under an earlier child.
UINode* UINode::Find(std::string_view path) {
    std::string_view first = path.substr(0, path.find('/'));
    std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
    for (auto& c : _children) {
        if (c->_name == first) {
            if (rest.empty()) return c.get();
            UINode* cur = c.get();
            std::string_view r = rest;
            while (cur && !r.empty()) {
                std::string_view seg = r.substr(0, r.find('/'));
                r = seg.size() < r.size() ? r.substr(seg.size() + 1) : std::string_view{};
                UINode* next = nullptr;
                // Below the first name only the first child of each name is followed; a dead end
                // there moves on to the next child matching the first name.
                for (auto& g : cur->_children)
                    if (g->_name == seg) { next = g.get(); break; }
                cur = next;
            }
            if (cur) return cur;
        }
    }
    for (auto& c : _children)
        if (UINode* found = c->Find(path)) return found;
    return nullptr;
}

// Leaves out the root's own name, so the result suits Find on the root: Play in Gallery under the
// root gives "Gallery/Play", and the root itself gives an empty path.
std::string UINode::Path() const {
    if (!_parent) return {};
    std::string up = _parent->Path();
    return up.empty() ? _name : up + "/" + _name;
}

void UINode::Stretch(float margin) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    position = {0, 0};
    pivot = {0.5f, 0.5f};
    // The size adds to the full parent span: a margin of 24 in a parent 600 wide gives 600 - 48 =
    // 552.
    size = {-2 * margin, -2 * margin};
}

Vec2 UINode::RectSize() const {
    Vec2 parent = _parent ? _parent->RectSize() : size;
    if (!_parent) return size;
    return {(anchorMax.x - anchorMin.x) * parent.x + size.x, (anchorMax.y - anchorMin.y) * parent.y + size.y};
}

Rect UINode::LocalRect() const {
    Vec2 s = RectSize();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Transform UINode::LocalTransform() const {
    Vec2 origin = position;
    if (_parent) {
        Rect pr = _parent->LocalRect();
        Vec2 amin{pr.x + anchorMin.x * pr.w, pr.y + anchorMin.y * pr.h};
        Vec2 amax{pr.x + anchorMax.x * pr.w, pr.y + anchorMax.y * pr.h};
        // The origin is the point of the anchored span at the pivot's fraction, measured from the
        // parent's pivot. With a centred parent 600 wide, its rectangle starts at -300, so anchors
        // at 0 and position 24 give -276.
        origin = amin + Vec2{(amax.x - amin.x) * pivot.x, (amax.y - amin.y) * pivot.y} + position;
    }
    return Transform::Translate(origin) * Transform::Rotation(rotation) * Transform::Scaling(scale);
}

Transform UINode::WorldTransform() const {
    return _parent ? _parent->WorldTransform() * LocalTransform() : LocalTransform();
}

Rect UINode::WorldBounds() const {
    Transform m = WorldTransform();
    Rect r = LocalRect();
    // All four corners are needed, because under rotation any of them can be the outermost.
    Vec2 pts[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}), m.Apply({r.x + r.w, r.y + r.h})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (auto& p : pts) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool UINode::IsShownInTree() const {
    for (const UINode* n = this; n; n = n->_parent)
        if (!n->visible) return false;
    return true;
}

Tween UINode::DoMove(Vec2 to, float duration) {
    return _tweens.Value(position, to, duration, [this](Vec2 v) { position = v; });
}
Tween UINode::DoFade(float to, float duration) {
    return _tweens.Value(alpha, to, duration, [this](float v) { alpha = v; });
}
Tween UINode::DoScale(Vec2 to, float duration) {
    return _tweens.Value(scale, to, duration, [this](Vec2 v) { scale = v; });
}
Tween UINode::DoRotate(float to, float duration) {
    return _tweens.Value(rotation, to, duration, [this](float v) { rotation = v; });
}
Tween UINode::DoShake(float duration, float strength, int vibrato) {
    // Offsets are added to the position held at the start, so they do not pile up; a DoMove
    // running meanwhile writes the same field and would compete with it.
    Vec2 rest = position;
    return _tweens.Shake(duration, strength, vibrato, [this, rest](Vec2 offset) { position = rest + offset; });
}

std::vector<UINode*> UINode::SortedChildren() const {
    std::vector<UINode*> list;
    for (auto& c : _children) list.push_back(c.get());
    // The sort must be stable, or children of equal order could swap places.
    std::stable_sort(list.begin(), list.end(), [](UINode* a, UINode* b) { return a->order < b->order; });
    return list;
}

void UINode::UpdateTree(float dt) {
    if (!visible) return;
    Update(dt);
    // The list is taken after Update, so a node may change its own children there. A child must
    // not remove a sibling still to come, as the list holds plain pointers.
    for (UINode* c : SortedChildren()) c->UpdateTree(dt);
}

void UINode::DrawTree(RenderContext& ctx, const Transform& toPixels, float parentAlpha) {
    if (!visible) return;
    float a = parentAlpha * std::clamp(alpha, 0.0f, 1.0f);
    // A faded-out node is skipped with its subtree, but HitTestIn does not look at alpha, so it
    // can still take presses.
    if (a <= 0.001f) return;
    Transform m = toPixels * LocalTransform();
    Draw(ctx, m, a);
    if (clip) {
        Rect r = LocalRect();
        Vec2 p0 = m.Apply({r.x, r.y}), p1 = m.Apply({r.x + r.w, r.y + r.h});
        // Pushed after the node's own Draw, so only the children are cut. The minimum and absolute
        // values keep the size positive when a negative scale swaps the corners.
        ctx.PushClip({std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)});
    }
    for (UINode* c : SortedChildren()) c->DrawTree(ctx, m, a);
    if (clip) ctx.PopClip();
}

UINode* UINode::HitTest(Vec2 p) { return HitTestIn(p, false); }

UINode* UINode::HitTestIn(Vec2 p, bool clippedOut) {
    if (!visible) return nullptr;
    Transform inv = WorldTransform().Inverse();
    Vec2 local = inv.Apply(p);
    bool inside = LocalRect().Contains(local);
    // Once set, this holds for the whole subtree. Without clip, children lying outside their
    // parent's rectangle can still be hit.
    if (clip && !inside) clippedOut = true;
    auto kids = SortedChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (UINode* hit = (*it)->HitTestIn(p, clippedOut)) return hit;
    return (!clippedOut && inside && Interactive()) ? this : nullptr;
}

}  // namespace ZQ::Platform
