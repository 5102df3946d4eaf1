// Tells a tap from a long press. A press that stays within a small distance of where it began and
// lasts HOLD seconds is a long press, reported once while the pointer is still down; releasing
// before that is a tap. Moving too far turns the press into a drag: neither tap nor long press.
#pragma once

#include "platform/geometry.h"

namespace ZQ::Platform {

class PressTracker {
public:
    enum class Result { None, Tap, LongPress };

    explicit PressTracker(float holdSeconds = 0.5f, float slop = 24.0f) : _hold(holdSeconds), _slop(slop) {}

    void Down(Vec2 position, double time);
    void Move(Vec2 position);
    // Called each frame while down; gives LongPress once when the hold time is reached.
    Result Update(double time);
    // Gives Tap for a short press that did not turn into a drag or a long press.
    Result Up(Vec2 position, double time);

    bool IsDown() const { return _down; }
    bool IsDragging() const { return _dragging; }
    float HeldSeconds(double time) const { return _down ? float(time - _start) : 0.0f; }

private:
    float _hold, _slop;
    bool _down = false, _dragging = false, _longFired = false;
    Vec2 _origin;
    double _start = 0;
};

}  // namespace ZQ::Platform
