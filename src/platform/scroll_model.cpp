/*
 * Every change to the offset goes through Clamp, so the offset is back in range before the call
 * returns, and running into an end also ends the motion.
 */
#include "platform/scroll_model.h"

#include <algorithm>
#include <cmath>

namespace ZQ::Platform {

void ScrollModel::SetSizes(float content, float viewport) {
    _content = std::max(0.0f, content);
    _viewport = std::max(0.0f, viewport);
    Clamp();
}

float ScrollModel::MaxOffset() const { return std::max(0.0f, _content - _viewport); }

void ScrollModel::Clamp() {
    float clamped = std::clamp(_offset, 0.0f, MaxOffset());
    // A clamped offset means an end was reached, or the content shrank, so the leftover speed is
    // dropped.
    if (clamped != _offset) _velocity = 0;
    _offset = clamped;
}

void ScrollModel::BeginDrag() {
    _dragging = true;
    _velocity = 0;
}

void ScrollModel::Drag(float delta, float dt) {
    _offset -= delta;
    // The newest speed weighs 0.8 to smooth jitter: from rest, a delta of -10 in 0.02 s gives 400
    // units per second.
    if (dt > 0) _velocity = 0.8f * (-delta / dt) + 0.2f * _velocity;
    Clamp();
}

void ScrollModel::EndDrag() { _dragging = false; }

void ScrollModel::Wheel(float steps) {
    _velocity = 0;
    _offset -= steps * WHEEL_STEP;
    Clamp();
}

void ScrollModel::SetOffset(float offset) {
    _offset = offset;
    _velocity = 0;
    Clamp();
}

void ScrollModel::Update(float dt) {
    if (_dragging || _velocity == 0 || dt <= 0) return;
    _offset += _velocity * dt;
    // Raising to dt makes the speed lost per second independent of the frame rate.
    _velocity *= std::pow(DECELERATION, dt);
    if (std::fabs(_velocity) < 1.0f) _velocity = 0;
    Clamp();
}

}  // namespace ZQ::Platform
