// The shared message popup (connection, search and error messages): a title, a body and a close
// button. It is made on first use over every scene and destroys itself after each hide, so the next
// message gets a fresh one. Its close listener runs only when the player closes it with the button;
// a hide by its timer or by its owner never calls it.
#pragma once

#include <functional>
#include <string>

#include "core/routines.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "ui/ui_popup.h"

namespace ZQ::UI {

class UIGenericPopupMessage : public UIPopup {
public:
    // Created under the given parent (the app's overlay unless a test sets another).
    static UIGenericPopupMessage* Instance();
    static bool Exists() { return _instance != nullptr; }
    static void SetParent(Platform::UINode* parent);

    explicit UIGenericPopupMessage();
    ~UIGenericPopupMessage() override;

    void Show(const std::string& title, const std::string& body, std::function<void()> callbackClose);
    void Show(const std::string& title, const std::string& body, bool hideButton);
    void Show(const std::string& title, const std::string& body, float time, std::function<void()> callbackClose);
    void UpdateText(const std::string& title, const std::string& body);
    void UpdateText(const std::string& body);
    void UpdateText(const std::string& title, const std::string& body, float time);
    void UpdateButtonText(const std::string& text);
    void ClickButton();
    void CloseTimer(float delay);
    void OnCompleteHide() override;

    const std::string& Title() const { return _title->Text(); }
    const std::string& Body() const { return _body->Text(); }
    bool ButtonShown() const { return _btnClose->visible; }
    const std::string& ButtonText() const { return _btnClose->Label()->Text(); }

private:
    using UIPopup::Show;
    static inline UIGenericPopupMessage* _instance = nullptr;
    Platform::UIText* _title;
    Platform::UIText* _body;
    Platform::UIButton* _btnClose;
    std::function<void()> onHide;
    Core::Routines _routines;
    Core::RoutineId _hideRoutine = 0;
    Core::RoutineId _removeRoutine = 0;
};

}  // namespace ZQ::UI
