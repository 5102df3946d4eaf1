/*
 * Hands out one message popup at a time, reused by its callers while it is up, and drives its
 * text, close button and timed hide. The button passes the close listener to the hide as its
 * completion callback, while the timer hides without one. When the fade ends, OnCompleteHide stops
 * the popup's own routines, gives up the shared instance and books the node's removal for the next
 * frame.
 */
#include "ui/ui_generic_popup_message.h"

#include "platform/app.h"
#include "platform/ui_image.h"
#include "ui/overlay_parent.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::UI {

using namespace Platform;

namespace {
UINode*& PopupParent() {
    static UINode* parent = nullptr;
    return parent;
}
// Destruction waits for the next frame: the hide completes inside an animation step.
Core::Routines& Deferred() {
    // Kept outside the popup because the removal destroys it: a routine held by the popup would be
    // destroyed while running.
    static Core::Routines routines;
    return routines;
}
}  // namespace

void UIGenericPopupMessage::SetParent(UINode* parent) { PopupParent() = parent; }

UIGenericPopupMessage* UIGenericPopupMessage::Instance() {
    if (_instance) return _instance;
    UINode* parent = OverlayParent(PopupParent());
    if (!parent) {
        Core::Log::Warning("Instance was not initialized yet");
        return nullptr;
    }
    _instance = parent->Add<UIGenericPopupMessage>();
    return _instance;
}

UIGenericPopupMessage::UIGenericPopupMessage() : UIPopup("@UI-GenericPopupMessage") {
    Stretch();
    order = 1000;
    Style::AddBlocker(this);
    auto* panel = Style::AddPanel(this, "Panel", {880, 580});
    _title = Style::AddTitle(panel, "Title", 44, 54);
    _body = panel->Add<UIText>("Body");
    _body->Stretch(60);
    _body->position = {0, -24};
    // On stretched anchors the size is relative to the parent: the 870 x 570 inner panel gives a
    // 750 x 270 body, leaving room for the title and button.
    _body->size = {-120, -300};
    _body->fontSize = 42;
    _body->color = Style::TEXT;
    _btnClose = Style::AddButton(panel, "Close", Style::ButtonRole::Confirm, {380, 116});
    _btnClose->SetAnchors({0.5f, 1}, {0.5f, 1});
    _btnClose->pivot = {0.5f, 1};
    _btnClose->position = {0, -44};
    _btnClose->Label()->upperCase = false;
    _btnClose->OnClick.Add([this] { ClickButton(); });
    visible = false;
}

UIGenericPopupMessage::~UIGenericPopupMessage() {
    // A newer popup may have become the instance since this one finished hiding, and its pointer
    // must stay.
    if (_instance == this) _instance = nullptr;
    // Destroyed with its parent before the deferred removal ran: that removal must not run.
    Deferred().Stop(_removeRoutine);
    if (App* app = App::Current()) {
        app->Input().Forget(_btnClose);
        app->Input().Forget(Find("Blocker"));
    }
}

void UIGenericPopupMessage::Show(const std::string& title, const std::string& body, std::function<void()> callbackClose) {
    onHide = std::move(callbackClose);
    // The instance may be reused, so this undoes a hideButton from an earlier message.
    _btnClose->visible = true;
    UIPopup::Show();
    UpdateText(title, body);
    _btnClose->Label()->SetText(Word("txt_multiplayer_message_close"));
}

void UIGenericPopupMessage::Show(const std::string& title, const std::string& body, bool hideButton) {
    Show(title, body, std::function<void()>());
    // Must follow the call above, which makes the button visible again.
    if (hideButton) _btnClose->visible = false;
}

void UIGenericPopupMessage::Show(const std::string& title, const std::string& body, float time, std::function<void()> callbackClose) {
    Show(title, body, std::move(callbackClose));
    CloseTimer(time);
}

void UIGenericPopupMessage::UpdateText(const std::string& title, const std::string& body) {
    _title->SetText(title);
    _body->SetText(body);
}

void UIGenericPopupMessage::UpdateText(const std::string& body) { _body->SetText(body); }

void UIGenericPopupMessage::UpdateText(const std::string& title, const std::string& body, float time) {
    UpdateText(title, body);
    CloseTimer(time);
}

void UIGenericPopupMessage::UpdateButtonText(const std::string& text) { _btnClose->Label()->SetText(text); }

void UIGenericPopupMessage::ClickButton() {
    // Taken out first because OnCompleteHide clears onHide before the hide callbacks run; a second
    // click then finds it empty, so the listener runs once.
    auto listener = std::move(onHide);
    onHide = nullptr;
    Hide([listener] {
        if (listener) listener();
    });
}

void UIGenericPopupMessage::CloseTimer(float delay) {
    // A new delay replaces the running countdown.
    _routines.Stop(_hideRoutine);
    // A hide by the timer is not the player's choice: the close listener stays unheard.
    _hideRoutine = _routines.Delay(delay, [this] { Hide(); });
}

void UIGenericPopupMessage::OnCompleteHide() {
    UIPopup::OnCompleteHide();
    _routines.StopAll();
    onHide = nullptr;
    // Released before the close listener runs, so a listener that asks for Instance() gets a fresh
    // popup.
    if (_instance == this) _instance = nullptr;
    UIGenericPopupMessage* self = this;
    Deferred().Stop(_removeRoutine);
    _removeRoutine = Deferred().NextFrame([self] {
        // Zeroed before RemoveChild destroys the popup, so that the destructor does not try to
        // stop the routine now running.
        self->_removeRoutine = 0;
        if (UINode* p = self->Parent()) p->RemoveChild(self);
    });
}

}  // namespace ZQ::UI
