/*
 * Colours a toggle's label and images once in the constructor, then again from a handler on the
 * toggle's change event.
 */
#include "ui/ui_toggle_text_color.h"

namespace ZQ::UI {

UIToggleTextColor::UIToggleTextColor(Platform::UIToggle* toggle, std::vector<Platform::UIImage*> images)
    : UINode("TextColor"), _toggle(toggle), _images(std::move(images)) {
    size = {0, 0};
    Apply(_toggle->IsOn());
    _toggle->OnValueChanged.Add([this](bool on) { Apply(on); });
}

// A colour member changed later shows only at the next Apply.
void UIToggleTextColor::Apply(bool on) {
    const Platform::Color c = on ? activatedColor : deactivatedColor;
    if (_toggle->Label()) _toggle->Label()->color = c;
    for (auto* image : _images) image->tint = c;
}

}  // namespace ZQ::UI
