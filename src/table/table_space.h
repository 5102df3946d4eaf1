// Moving between canvas units and a node's own space: where a node's centre is on the canvas, and
// the position a child anchored at its parent's top-left corner needs to sit on a canvas point.
// Flying cards use it to start at one widget and land on another in a different part of the tree.
#pragma once

#include "platform/ui_node.h"

namespace ZQ::Table {

inline Platform::Vec2 CanvasCenter(const Platform::UINode& node) {
    Platform::Rect r = node.LocalRect();
    return node.WorldTransform().Apply(r.Center());
}

// For a child with anchors (0, 0) of `parent`.
inline Platform::Vec2 TopLeftPosition(const Platform::UINode& parent, Platform::Vec2 canvasPoint) {
    Platform::Vec2 local = parent.WorldTransform().Inverse().Apply(canvasPoint);
    Platform::Rect r = parent.LocalRect();
    return {local.x - r.x, local.y - r.y};
}

// The scale a node is drawn at on the canvas (uniform scales only).
inline float CanvasScale(const Platform::UINode& node) { return node.WorldTransform().Scale(); }

}  // namespace ZQ::Table
