/*
 * Turns pointer events into clicks and repaints the button from its state on each update.
 */
#include "platform/ui_button.h"

#include "platform/tap_feedback.h"

namespace ZQ::Platform {

UIButton::UIButton(std::string name, std::string label) : UIImage(std::move(name)) {
    cornerRadius = 24;
    size = {300, 100};
    _label = Add<UIText>("Label", std::move(label));
    _label->Stretch(8);
    _label->bold = true;
    _label->fontSize = 40;
}

void UIButton::OnPointerDown(Vec2) { _pressed = interactable; }

void UIButton::OnPointerUp(Vec2, bool inside) {
    // interactable is tested again, so a button disabled during the press does not click.
    bool click = _pressed && inside && interactable;
    _pressed = false;
    if (!click) return;
    if (tapSound) TapFeedback::OnTap().Raise();
    OnClick.Raise();
}

void UIButton::Update(float) {
    // Recomputed each time, so a tint or scale set from outside does not last.
    tint = !interactable ? disabledColor : _pressed ? pressedColor : normalColor;
    scale = _pressed ? Vec2{0.96f, 0.96f} : Vec2{1, 1};
}

}  // namespace ZQ::Platform
