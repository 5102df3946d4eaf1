// An expandable question: a row with the question and an arrow; a tap opens the answer below it
// (the arrow turns over a quarter of a second and the question takes its open colour) and
// another tap closes it.
#pragma once

#include "platform/ui_button.h"
#include "platform/ui_text.h"

namespace ZQ::UI {

class UIDropdownButton : public Platform::UIButton {
public:
    static constexpr float ARROW_TIME = 0.25f;

    explicit UIDropdownButton(std::string name);

    void OnClick();
    void ForceClose();
    bool IsOpened() const { return _isOpened; }
    Platform::UIText* Text() const { return _text; }
    Platform::UINode* DropdownContainer() const { return _dropdownContainer; }
    void SetDropdownContainer(Platform::UINode* container) { _dropdownContainer = container; }
    Platform::UIText* Arrow() const { return _arrow; }

    Platform::Color _textStates[2] = {Platform::Color::Rgb(0xf5f5f5), Platform::Color::Rgb(0xf9d56e)};

private:
    Platform::UINode* _dropdownContainer = nullptr;
    Platform::UIText* _text;
    Platform::UIText* _arrow;
    Platform::Tween _arrowTween;
    bool _isOpened = false;
};

}  // namespace ZQ::UI
