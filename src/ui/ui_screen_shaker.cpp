#include "ui/ui_screen_shaker.h"

namespace ZQ::UI {

void UIScreenShaker::Shake(float duration, float strength, int vibrato, std::function<void()> callback) {
    if (!_tween.IsActive()) _rest = _target->position;
    // A shake cut short still ends: back at rest, its caller told, so no waiting flow is lost.
    _tween.Kill(true);
    Platform::UINode* target = _target;
    const Platform::Vec2 rest = _rest;
    _tween = target->Animations()
                 .Shake(duration, strength, vibrato, [target, rest](Platform::Vec2 offset) { target->position = rest + offset; })
                 .OnComplete([target, rest, callback] {
                     target->position = rest;
                     if (callback) callback();
                 });
}

}  // namespace ZQ::UI
