/*
 * Tints a button's direct text and image children to match its pressed state, repainting only when
 * that state flips.
 */
#include "ui/ui_button_extended.h"

namespace ZQ::UI {

using namespace Platform;

UIButtonExtended::UIButtonExtended(std::string name, std::string label) : UIButton(std::move(name), std::move(label)) {}

void UIButtonExtended::ChangeColors(int type) {
    const Color c = type != 0 ? childPressedColor : childNormalColor;
    for (auto& child : Children()) {
        if (auto* text = dynamic_cast<UIText*>(child.get())) text->color = c;
        else if (auto* image = dynamic_cast<UIImage*>(child.get())) image->tint = c;
    }
}

void UIButtonExtended::Update(float dt) {
    UIButton::Update(dt);
    // Through this check the children keep whatever colours they were given until the first press.
    if (IsPressed() != _wasPressed) {
        _wasPressed = IsPressed();
        ChangeColors(_wasPressed ? 1 : 0);
    }
}

}  // namespace ZQ::UI
