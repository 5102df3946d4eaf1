#include "platform/ui_toggle.h"

#include "platform/tap_feedback.h"

namespace ZQ::Platform {

UIToggle::UIToggle(std::string name, std::string label, UIToggleGroup* group) : UINode(std::move(name)), _group(group) {
    size = {320, 80};
    _box = Add<UIImage>("Box");
    _box->SetAnchors({0, 0.5f}, {0, 0.5f});
    _box->pivot = {0, 0.5f};
    _box->size = {64, 64};
    _box->cornerRadius = 14;
    _check = _box->Add<UIImage>("Check");
    _check->size = {36, 36};
    _check->cornerRadius = 8;
    _check->tint = Color::Rgb(0x2e7d32);
    _label = Add<UIText>("Label", std::move(label));
    _label->SetAnchors({0, 0}, {1, 1});
    _label->size = {-84, 0};
    _label->position = {42, 0};
    _label->align = TextAlign::Left;
    _label->fontSize = 36;
    if (_group) _group->Register(this);
}

UIToggle::~UIToggle() {
    if (_group) _group->Unregister(this);
}

void UIToggle::SetIsOn(bool on, bool notify) {
    if (_on == on) return;
    _on = on;
    // The state is already set here, and the others are switched off before this toggle raises its
    // own event. Their SetIsOn(false) does not call back into the group, so there is no recursion.
    if (on && _group) _group->NotifyOn(this);
    if (notify) OnValueChanged.Raise(on);
}

void UIToggle::OnPointerUp(Vec2, bool inside) {
    if (!inside) return;
    if (_on && _group && !_group->allowSwitchOff) return;
    TapFeedback::OnTap().Raise();
    SetIsOn(!_on);
}

void UIToggle::Update(float) { _check->visible = _on; }

UIToggleGroup::~UIToggleGroup() {
    // Without this, a toggle that outlives the group would call Unregister on a destroyed object.
    for (UIToggle* t : _toggles) t->_group = nullptr;
}

void UIToggleGroup::NotifyOn(UIToggle* on) {
    for (UIToggle* t : _toggles)
        if (t != on) t->SetIsOn(false);
}

UIToggle* UIToggleGroup::ActiveToggle() const {
    for (UIToggle* t : _toggles)
        if (t->IsOn()) return t;
    return nullptr;
}

}  // namespace ZQ::Platform
