// A button that recolours its direct children with pictures or texts: the pressed colour while it
// is held, the normal colour otherwise.
#pragma once

#include "platform/ui_button.h"

namespace ZQ::UI {

class UIButtonExtended : public Platform::UIButton {
public:
    UIButtonExtended(std::string name, std::string label);

    Platform::Color childNormalColor{255, 255, 255, 255};
    Platform::Color childPressedColor{200, 200, 200, 255};
    // 0 is the normal state; anything else the pressed one.
    void ChangeColors(int type);
    void Update(float dt) override;

private:
    bool _wasPressed = false;
};

}  // namespace ZQ::UI
