/*
 * Turns a pointer position into a value within the slider's range, and the value back into a fill
 * width and knob position on the next update.
 */
#include "platform/ui_slider.h"

#include <algorithm>

namespace ZQ::Platform {

UISlider::UISlider(std::string name) : UINode(std::move(name)) {
    size = {500, 60};
    _track = Add<UIImage>("Track");
    _track->SetAnchors({0, 0.5f}, {1, 0.5f});
    _track->size = {0, 16};
    _track->cornerRadius = 8;
    _track->tint = Color::Rgb(0x555555);
    _fill = Add<UIImage>("Fill");
    _fill->SetAnchors({0, 0.5f}, {0, 0.5f});
    _fill->pivot = {0, 0.5f};
    _fill->cornerRadius = 8;
    _fill->tint = Color::Rgb(0xf9a825);
    _knob = Add<UIImage>("Knob");
    _knob->SetAnchors({0, 0.5f}, {0, 0.5f});
    _knob->size = {52, 52};
    _knob->cornerRadius = 26;
}

void UISlider::SetValue(float v, bool notify) {
    // The ends are sorted because std::clamp needs low <= high; a slider running from 10 down to 0
    // thus works.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (v == _value) return;
    _value = v;
    if (notify) OnValueChanged.Raise(v);
}

void UISlider::FromPointer(Vec2 local) {
    Rect r = LocalRect();
    // A press 125 units into a 500 wide rect gives t = 0.25; a rect without width gives minValue.
    float t = r.w > 0 ? std::clamp((local.x - r.x) / r.w, 0.0f, 1.0f) : 0;
    SetValue(minValue + t * (maxValue - minValue));
}

void UISlider::Update(float) {
    float w = RectSize().x;
    // Equal ends would divide by zero, so the knob then rests at the left.
    float t = maxValue != minValue ? (_value - minValue) / (maxValue - minValue) : 0;
    _fill->size = {w * t, 16};
    _knob->position = {w * t, 0};
}

}  // namespace ZQ::Platform
