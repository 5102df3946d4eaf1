// Shakes its node's position (the table's content) for a moment, fading out, then calls back.
#pragma once

#include <functional>

#include "platform/ui_node.h"

namespace ZQ::UI {

class UIScreenShaker {
public:
    explicit UIScreenShaker(Platform::UINode* target) : _target(target) {}
    void Shake(float duration, float strength, int vibrato, std::function<void()> callback);
    bool IsShaking() const { return _tween.IsActive(); }

private:
    Platform::UINode* _target;
    Platform::Vec2 _rest;
    Platform::Tween _tween;
};

}  // namespace ZQ::UI
