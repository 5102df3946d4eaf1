// The frame shared by the lobby's popups: a dimmed backdrop, a panel with a title, and confirm and
// cancel buttons along its foot. Cancel, a tap outside and the back key hide it; confirm runs the
// popup's own OnClickConfirm.
#pragma once

#include <string>

#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_input_field.h"
#include "platform/ui_text.h"
#include "ui/ui_popup.h"

namespace ZQ::Lobby {

class UILobbyPopup : public UI::UIPopup {
public:
    UILobbyPopup(std::string name, const std::string& titleKey, Platform::Vec2 panelSize, const std::string& confirmKey);
    ~UILobbyPopup() override;

    virtual void OnClickConfirm() = 0;
    virtual void OnClickCancel() { Hide(); }

    Platform::UIImage* Content() const { return _content; }
    Platform::UIButton* ConfirmButton() const { return _confirm; }
    Platform::UIButton* CancelButton() const { return _cancel; }

protected:
    // A text field with a label above it, `top` units down the panel.
    Platform::UIInputField* AddField(const std::string& name, const std::string& labelKey, const std::string& placeholderKey,
                                     float top, std::size_t maxChars);
    // A red error line under a field, hidden.
    Platform::UIText* AddError(const std::string& name, float top);

private:
    Platform::UIImage* _content;
    Platform::UIButton* _confirm;
    Platform::UIButton* _cancel;
};

}  // namespace ZQ::Lobby
