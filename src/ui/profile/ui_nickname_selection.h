// The nickname popup: a field holding the current nickname, filtered as the player types (no
// markup, no control characters, at most the nickname length), and a confirm button usable only
// while the cleaned text is long enough. Confirming saves the cleaned nickname.
#pragma once

#include "platform/ui_button.h"
#include "platform/ui_input_field.h"
#include "ui/ui_widgets.h"

namespace ZQ::UI {

class UINicknameSelection : public UIMenuPopup {
public:
    UINicknameSelection();

    void Show() override;
    void ValidateCloseButton();
    void HandleInputValueChange(const std::string& text);
    // Confirms: the nickname is saved and the popup hides.
    void ClickClose();

    Platform::UIInputField* InputField() const { return _inputField; }
    Platform::UIButton* ConfirmButton() const { return _confirmButton; }

private:
    Platform::UIText* _hint;
    Platform::UIInputField* _inputField;
    Platform::UIButton* _confirmButton;
};

}  // namespace ZQ::UI
