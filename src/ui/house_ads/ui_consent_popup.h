// The first-launch privacy question: the game shows only its own promotions and keeps a record of
// anonymous usage events; the player chooses whether those events may be sent to improve the
// game. Either answer closes it (the back key counts as declining).
#pragma once

#include <functional>

#include "platform/ui_button.h"
#include "ui/ui_popup.h"

namespace ZQ::UI {

class UIConsentPopup : public UIPopup {
public:
    UIConsentPopup();
    ~UIConsentPopup() override;

    // Called once with the answer: true to share usage events.
    std::function<void(bool shareUsage)> onAnswer;
    void Answer(bool shareUsage);

    Platform::UIButton* AcceptButton() const { return _accept; }
    Platform::UIButton* DeclineButton() const { return _decline; }

private:
    Platform::UIButton* _accept;
    Platform::UIButton* _decline;
};

}  // namespace ZQ::UI
