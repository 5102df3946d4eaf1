// An on/off switch drawn as a track with a sliding knob: the knob sits at +17 when on and -17 when
// off and is coloured accordingly; a tap slides it over 0.25 s and tells OnValueChange. Setting IsOn
// from code moves the knob the same way without telling anyone.
#pragma once

#include "core/event.h"
#include "platform/ui_image.h"
#include "platform/ui_toggle.h"

namespace ZQ::UI {

class UIToggleAnimated : public Platform::UINode {
public:
    static constexpr float KNOB_X = 17.0f;
    static constexpr float MOVE_TIME = 0.25f;

    UIToggleAnimated(std::string name, bool on);

    bool IsOn() const { return _on; }
    void IsOn(bool on);
    void UpdateToggle(bool on);
    Platform::UIImage* Knob() const { return _knob; }
    Core::Event<bool> OnValueChange;

    Platform::Color activatedColor = Platform::Color::Rgb(0x43a047);
    Platform::Color deactivatedColor = Platform::Color::Rgb(0x9e9e9e);

    bool Interactive() const override { return true; }
    void OnPointerUp(Platform::Vec2, bool inside) override;

private:
    void PlaceKnob(bool animate);
    Platform::UIImage* _track;
    Platform::UIImage* _knob;
    bool _on;
};

}  // namespace ZQ::UI
