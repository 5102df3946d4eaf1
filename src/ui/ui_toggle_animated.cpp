/*
 * Builds the switch and keeps the knob's place and colour in step with one stored flag. Each state
 * change ends in PlaceKnob, which jumps for the constructor and IsOn but slides for UpdateToggle,
 * the path of a tap, which then raises the event.
 */
#include "ui/ui_toggle_animated.h"

#include "platform/tap_feedback.h"

namespace ZQ::UI {

using namespace Platform;

UIToggleAnimated::UIToggleAnimated(std::string name, bool on) : UINode(std::move(name)), _on(on) {
    size = {110, 60};
    _track = Add<UIImage>("Track");
    _track->Stretch();
    _track->tint = Color::Rgb(0x263238);
    _track->cornerRadius = 30;
    _knob = Add<UIImage>("Knob");
    _knob->size = {56, 56};
    _knob->cornerRadius = 28;
    _knob->scale = {1, 1};
    PlaceKnob(false);
}

void UIToggleAnimated::PlaceKnob(bool animate) {
    _knob->tint = _on ? activatedColor : deactivatedColor;
    // On the 110-wide track, 17 becomes 17 * 54 / 34 = 27, so the 56-wide knob ends flush at 55.
    const Vec2 target{_on ? KNOB_X : -KNOB_X, 0};
    // The track is wider than the design's, so the knob's travel is scaled to it.
    const Vec2 drawn{target.x * (RectSize().x - 56) / (2 * KNOB_X), 0};
    // A slide still running would go on moving the knob after the new placement.
    _knob->Animations().KillAll();
    if (animate) _knob->DoMove(drawn, MOVE_TIME);
    else _knob->position = drawn;
}

void UIToggleAnimated::IsOn(bool on) {
    _on = on;
    PlaceKnob(false);
}

void UIToggleAnimated::UpdateToggle(bool on) {
    _on = on;
    PlaceKnob(true);
    OnValueChange.Raise(on);
}

void UIToggleAnimated::OnPointerUp(Vec2, bool inside) {
    if (!inside) return;
    Platform::TapFeedback::OnTap().Raise();
    UpdateToggle(!_on);
}

}  // namespace ZQ::UI
