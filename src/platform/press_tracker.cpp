/*
 * Follows one press from Down to Up, using times that the caller passes in and that must come from
 * one clock.
 */
#include "platform/press_tracker.h"

namespace ZQ::Platform {

void PressTracker::Down(Vec2 p, double time) {
    _down = true;
    _dragging = _longFired = false;
    _origin = p;
    _start = time;
}

void PressTracker::Move(Vec2 p) {
    if (_down && (p - _origin).Length() > _slop) _dragging = true;
}

PressTracker::Result PressTracker::Update(double time) {
    if (!_down || _dragging || _longFired || time - _start < _hold) return Result::None;
    _longFired = true;
    return Result::LongPress;
}

PressTracker::Result PressTracker::Up(Vec2 p, double time) {
    if (!_down) return Result::None;
    Move(p);
    Result late = Update(time);  // a hold reached between the last frame and the release
    _down = false;
    // A hold reported earlier and a drag both leave late at None, so a long press is not reported
    // twice.
    if (late == Result::LongPress || _longFired || _dragging) return late;
    return Result::Tap;
}

}  // namespace ZQ::Platform
