// Keeps a label's text inside its rectangle: whenever the text or the rectangle changes (another
// language, a longer name), the font shrinks from the label's design size as far as needed, but
// not below a floor. It lives as a child of its label: UI::FitText(label, 28).
#pragma once

#include <string>

#include "platform/ui_text.h"

namespace ZQ::UI {

class UIFitText : public Platform::UINode {
public:
    UIFitText(Platform::UIText* label, float minSize);
    void Update(float dt) override;
    void Refit();
    void SetMinSize(float minSize) { _minSize = minSize; }

private:
    Platform::UIText* _label;
    float _maxSize;
    float _minSize;
    std::string _fittedText;
    Platform::Vec2 _fittedBox;
};

// Adds the fitting child (once) and fits at once.
UIFitText* FitText(Platform::UIText* label, float minSize);

}  // namespace ZQ::UI
