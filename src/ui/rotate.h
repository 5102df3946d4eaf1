// A spinner: turns its target about the vertical axis at 100 degrees per second, every frame, as a
// coin spins on a table. The picture is flat, so the turn shows as its width following the cosine
// of the angle from the start orientation, which is kept so the spin never drifts.
#pragma once

#include "platform/ui_node.h"

namespace ZQ::UI {

class Rotate : public Platform::UINode {
public:
    static constexpr float DEGREES_PER_SECOND = 100.0f;

    // Lives as a child of (or beside) its target: parent->Add<Rotate>(target).
    explicit Rotate(Platform::UINode* target);

    void Update(float dt) override;
    float Angle() const { return _angle; }
    Platform::Vec2 StartScale() const { return _startScale; }

private:
    Platform::UINode* _target;
    Platform::Vec2 _startScale;
    float _angle = 0;  // degrees turned since the start, kept in [0, 360)
};

}  // namespace ZQ::UI
