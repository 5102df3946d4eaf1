// Recolours a toggle's label (and any listed images) with the activated colour while it is on and
// the deactivated colour while it is off, on creation and on every change.
#pragma once

#include <vector>

#include "platform/ui_image.h"
#include "platform/ui_toggle.h"

namespace ZQ::UI {

// It lives as a child of its toggle: toggle->Add<UIToggleTextColor>(toggle).
class UIToggleTextColor : public Platform::UINode {
public:
    UIToggleTextColor(Platform::UIToggle* toggle, std::vector<Platform::UIImage*> images = {});

    Platform::Color activatedColor = Platform::Color::Rgb(0xf9d56e);
    Platform::Color deactivatedColor = Platform::Color::Rgb(0xb0bec5);
    void Apply(bool on);

private:
    Platform::UIToggle* _toggle;
    std::vector<Platform::UIImage*> _images;
};

}  // namespace ZQ::UI
