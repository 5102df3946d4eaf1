// A button: a rounded panel with a label, coloured by its state (normal, pressed, disabled); a
// press released inside it clicks, unless it is disabled or the press became a scroll.
#pragma once

#include "core/event.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace ZQ::Platform {

class UIButton : public UIImage {
public:
    UIButton(std::string name, std::string label);

    UIText* Label() const { return _label; }
    bool interactable = true;
    Color normalColor = Color::Rgb(0x2e7d32), pressedColor = Color::Rgb(0x1b5e20), disabledColor = Color::Rgb(0x8a8a8a);
    Core::Event<> OnClick;
    // False for a button that makes a sound of its own, or a tap area the player does not see as a
    // button: its clicks are not told to TapFeedback, so the shell's tap stays silent for it.
    bool tapSound = true;

    bool IsPressed() const { return _pressed; }
    bool Interactive() const override { return true; }
    void OnPointerDown(Vec2) override;
    void OnPointerUp(Vec2, bool inside) override;
    void OnPointerCancel() override { _pressed = false; }
    void Update(float dt) override;

private:
    UIText* _label;
    bool _pressed = false;
};

}  // namespace ZQ::Platform
