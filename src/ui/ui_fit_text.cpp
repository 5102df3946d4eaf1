/*
 * Refits a label's font when its text or box differs from the last pair fitted, so an unchanged
 * frame costs two comparisons.
 */
#include "ui/ui_fit_text.h"

#include "platform/text_fit.h"

namespace ZQ::UI {

using namespace Platform;

UIFitText::UIFitText(UIText* label, float minSize) : UINode("FitText"), _label(label), _maxSize(label->fontSize), _minSize(minSize) {
    size = {0, 0};
}

void UIFitText::Update(float) {
    if (_label->Text() != _fittedText || _label->RectSize() != _fittedBox) Refit();
}

void UIFitText::Refit() {
    _fittedText = _label->Text();
    _fittedBox = _label->RectSize();
    // Starting again from the design size lets the font grow back for a shorter text.
    _label->fontSize = _maxSize;
    if (_fittedBox.x <= 0 || _fittedBox.y <= 0) return;
    _label->fontSize = TextFit::FittingSize(*_label, _maxSize, _minSize);
}

UIFitText* FitText(UIText* label, float minSize) {
    // An existing fitter is returned as it is, with its first minSize.
    for (auto& child : label->Children())
        if (auto* fit = dynamic_cast<UIFitText*>(child.get())) return fit;
    auto* fit = label->Add<UIFitText>(label, minSize);
    fit->Refit();
    return fit;
}

}  // namespace ZQ::UI
