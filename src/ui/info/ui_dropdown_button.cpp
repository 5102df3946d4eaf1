/*
 * Keeps a question row's open flag, answer visibility, text colour and arrow in step, with an
 * animated turn on a tap and an instant reset in ForceClose.
 */
#include "ui/info/ui_dropdown_button.h"

#include "ui/ui_style.h"

namespace ZQ::UI {

using namespace Platform;

UIDropdownButton::UIDropdownButton(std::string name) : UIButton(std::move(name), "") {
    cornerRadius = 26;
    normalColor = Style::PANEL_INSET;
    pressedColor = Color::Rgb(0x000000, 130);
    Label()->visible = false;
    _text = Add<UIText>("Question");
    _text->Stretch();
    _text->position = {-30, 0};
    _text->size = {-140, -20};
    _text->align = TextAlign::Left;
    _text->fontSize = 40;
    _text->bold = true;
    _text->color = _textStates[0];
    _arrow = Add<UIText>("Arrow", "›");
    _arrow->SetAnchors({1, 0.5f}, {1, 0.5f});
    _arrow->pivot = {1, 0.5f};
    _arrow->position = {-30, 0};
    _arrow->size = {60, 60};
    _arrow->fontSize = 60;
    _arrow->bold = true;
    _arrow->color = Style::GOLD;
    UIButton::OnClick.Add([this] { OnClick(); });
}

void UIDropdownButton::OnClick() {
    _isOpened = !_isOpened;
    if (_dropdownContainer) _dropdownContainer->visible = _isOpened;
    _text->color = _textStates[_isOpened ? 1 : 0];
    // The earlier turn is ended before a new one starts, so quick taps never leave two tweens
    // driving one arrow.
    _arrowTween.Kill(true);
    // The arrow points right while closed and down while open.
    _arrowTween = _arrow->DoRotate(_isOpened ? 90.0f : 0.0f, ARROW_TIME);
}

// Works on a closed row too. The tween is killed before the rotation is set, or a turn still
// running could move the arrow away from 0.
void UIDropdownButton::ForceClose() {
    _isOpened = false;
    if (_dropdownContainer) _dropdownContainer->visible = false;
    _text->color = _textStates[0];
    _arrowTween.Kill();
    _arrow->rotation = 0;
}

}  // namespace ZQ::UI
