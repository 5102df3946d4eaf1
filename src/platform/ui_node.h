// The retained interface tree. A node is placed in its parent's rectangle by anchors (fractions of
// the parent, y downwards), a pivot, a position and a size (the size adds to the anchored span when
// the anchors differ, so a stretched node keeps margins), then scaled and rotated about its pivot.
// Transparency multiplies down the tree like a group; invisible nodes neither draw nor take input;
// children draw in `order`, then in the order they were added; a clipping node cuts its children to
// its own rectangle. Nodes are found by name paths ("Gallery/Widgets/Play").
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/tween.h"

namespace ZQ::Platform {

class RenderContext;

class UINode {
public:
    explicit UINode(std::string name = {}) : _name(std::move(name)) {}
    virtual ~UINode() = default;
    UINode(const UINode&) = delete;
    UINode& operator=(const UINode&) = delete;

    template <typename T, typename... Args>
    T* Add(Args&&... args) {
        auto node = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = node.get();
        AddChild(std::move(node));
        return raw;
    }
    UINode* AddChild(std::unique_ptr<UINode> child);
    void RemoveChild(UINode* child);
    void ClearChildren();
    UINode* Parent() const { return _parent; }
    const std::vector<std::unique_ptr<UINode>>& Children() const { return _children; }

    // A path of names, each a child of the last; the first may be any node below this one.
    UINode* Find(std::string_view path);
    std::string Path() const;
    const std::string& Name() const { return _name; }

    // Placement.
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vec2 position, size{100, 100}, scale{1, 1};
    float rotation = 0;  // degrees, clockwise on screen
    float alpha = 1;
    bool visible = true;
    bool clip = false;
    int order = 0;

    void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min, anchorMax = max; }
    void Stretch(float margin = 0);  // fill the parent, keeping `margin` on every side
    Vec2 RectSize() const;           // the node's own width and height in canvas units
    Rect LocalRect() const;          // relative to the pivot
    Transform LocalTransform() const;
    Transform WorldTransform() const;  // to canvas units
    Rect WorldBounds() const;          // axis-aligned, canvas units
    bool IsShownInTree() const;        // this and every ancestor visible

    // Animations of the node itself; stopped when the node goes away.
    Tween DoMove(Vec2 to, float duration);
    Tween DoFade(float to, float duration);
    Tween DoScale(Vec2 to, float duration);
    Tween DoRotate(float to, float duration);
    Tween DoShake(float duration, float strength, int vibrato = 10);
    Tweens& Animations() { return _tweens; }

    // Frame steps and drawing (the tree calls these on every shown node).
    virtual void Update(float /*dt*/) {}
    virtual void Draw(RenderContext& /*ctx*/, const Transform& /*toPixels*/, float /*alpha*/) {}

    // Pointer input, in the node's local units. Only nodes that say they are interactive receive it.
    virtual bool Interactive() const { return false; }
    virtual void OnPointerDown(Vec2 /*local*/) {}
    virtual void OnPointerDrag(Vec2 /*local*/, Vec2 /*canvasDelta*/) {}
    virtual void OnPointerUp(Vec2 /*local*/, bool /*inside*/) {}
    virtual void OnPointerCancel() {}
    virtual void OnWheel(float /*steps*/) {}
    // A scroll view takes over a press that turns into a drag from the controls inside it.
    virtual bool CapturesDrags() const { return false; }
    // A control that wants the keyboard (text fields) after a press.
    virtual bool WantsTextInput() const { return false; }
    virtual void OnTextInput(std::string_view /*text*/) {}
    virtual void OnKey(int /*sdlKey*/, bool /*ctrl*/) {}
    virtual void OnFocus(bool /*focused*/) {}

    // Tree walks for the root.
    void UpdateTree(float dt);
    // Draws this node and its shown children (a cached layer draws a picture of them instead).
    virtual void DrawTree(RenderContext& ctx, const Transform& canvasToPixels, float parentAlpha);
    // The topmost shown interactive node under a canvas point, honouring clipping.
    UINode* HitTest(Vec2 canvasPoint);

protected:
    std::vector<UINode*> SortedChildren() const;

private:
    UINode* HitTestIn(Vec2 p, bool clippedOut);

    std::string _name;
    UINode* _parent = nullptr;
    std::vector<std::unique_ptr<UINode>> _children;
    Tweens _tweens;
};

}  // namespace ZQ::Platform
