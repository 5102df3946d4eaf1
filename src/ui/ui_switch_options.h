// A left/right option switch: a label showing the localised word of the chosen option between two
// arrow buttons; stepping past either end wraps round, and the label slides in from the left.
#pragma once

#include <string>
#include <vector>

#include "core/event.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"

namespace ZQ::UI {

class UISwitchOptions : public Platform::UINode {
public:
    static constexpr float SLIDE_TIME = 0.25f;

    UISwitchOptions(std::string name, std::vector<std::string> optionKeys, int selected = 0);

    int CurrentOptionSelected() const { return _currOptionSelected; }
    void ChangeOption(int delta);
    void SetOptionWithoutAnimation(int option);
    void SetText();
    Platform::UIText* Text() const { return _text; }
    Core::Event<int> OnOptionChanged;

private:
    std::vector<std::string> _options;
    int _currOptionSelected;
    Platform::UINode* _textHolder;
    Platform::UIText* _text;
    Platform::Tween _slide;
};

}  // namespace ZQ::UI
