// The motion of a scroll view along one axis: drags move the content, a release keeps its speed and
// slows down, the wheel steps it, and the offset always stays within 0 .. content − viewport (0
// when the content fits). Advanced by Update(dt) from the frame loop.
#pragma once

namespace ZQ::Platform {

class ScrollModel {
public:
    static constexpr float DECELERATION = 0.135f;  // share of the speed kept after one second
    static constexpr float WHEEL_STEP = 120.0f;

    void SetSizes(float content, float viewport);
    float Offset() const { return _offset; }
    float MaxOffset() const;
    float Velocity() const { return _velocity; }

    void BeginDrag();
    void Drag(float delta, float dt);  // content follows the pointer by delta
    void EndDrag();
    void Wheel(float steps);
    void SetOffset(float offset);
    void Update(float dt);

private:
    void Clamp();
    float _content = 0, _viewport = 0, _offset = 0, _velocity = 0;
    bool _dragging = false;
};

}  // namespace ZQ::Platform
