#include "ui/rotate.h"

#include <cmath>

#include "core/redraw.h"

namespace ZQ::UI {

Rotate::Rotate(Platform::UINode* target) : UINode("Rotate"), _target(target), _startScale(target->scale) { size = {0, 0}; }

void Rotate::Update(float dt) {
    _angle = std::fmod(_angle + DEGREES_PER_SECOND * dt, 360.0f);
    // The back of a flat picture is the picture itself, so it is never drawn mirrored.
    const float turn = std::fabs(std::cos(_angle * 3.14159265f / 180.0f));
    _target->scale = {_startScale.x * turn, _startScale.y};
    Core::Redraw::Request();  // it turns on its own, every frame it is shown
}

}  // namespace ZQ::UI
