// The tutorial's pointing arrow: a gold arrow pointing down at the control the player must use,
// whose inner part bobs up and down. The overlay places the arrow's tip; the bobbing is the
// arrow's own: each frame the inner part sits at its rest position moved along the up direction by
// `moveDelta` × sin(4 t), t being the time it has been shown.
#pragma once

#include "platform/ui_node.h"

namespace ZQ::Tutorial {

class UITutorialArrow : public Platform::UINode {
public:
    static constexpr Platform::Vec2 SIZE{120, 170};

    UITutorialArrow();

    float moveDelta = 18;

    Platform::UINode* Inner() const { return _inner; }
    Platform::Vec2 RestPosition() const { return _restPosition; }
    // Shown from now, with the bobbing starting from its rest.
    void Show();
    void Hide();

    void Update(float dt) override;

private:
    void AddBar(Platform::UINode* parent, Platform::Vec2 centre, Platform::Vec2 size, float rotation, Platform::Color colour);

    Platform::UINode* _inner;
    Platform::Vec2 _restPosition;
    float _time = 0;
};

}  // namespace ZQ::Tutorial
