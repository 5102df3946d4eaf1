/*
 * Keeps a process-wide list of live screens and ties their visibility to the initialise and
 * dispose hooks. Construction lists the screen and subscribes to the app's quit event; destruction
 * unlists it and, unless the app is quitting, also drops the subscription and leaves the
 * controller's list. Scene changes asked of a screen are passed on to the controller.
 */
#include "ui/ui_screen_base.h"

#include <algorithm>

#include "platform/app.h"
#include "ui/ui_controller.h"

namespace ZQ::UI {

namespace {
std::vector<UIScreenBase*>& Registry() {
    static std::vector<UIScreenBase*> screens;
    return screens;
}
}  // namespace

UIScreenBase::UIScreenBase(std::string name, UIScreen screen) : UINode(std::move(name)), _uiScreen(screen) {
    Registry().push_back(this);
    if (auto* app = Platform::App::Current()) _quitSubscription = app->OnApplicationQuit.Add([this] { AppIsQuitting(); });
}

UIScreenBase::~UIScreenBase() {
    std::erase(Registry(), this);
    if (_isQuitting) return;
    if (auto* app = Platform::App::Current()) app->OnApplicationQuit.Remove(_quitSubscription);
    if (UIController::Exists()) {
        // Only a listed screen leaves the list: a refused duplicate must not take its twin along.
        UIController* c = UIController::Instance();
        if (std::find(c->Screens().begin(), c->Screens().end(), this) != c->Screens().end()) c->RemoveScreenFromList(this);
    }
    // The derived part is already gone here, so only the base's own dispose can run.
    _initialized = false;
}

const std::vector<UIScreenBase*>& UIScreenBase::AllScreens() { return Registry(); }

void UIScreenBase::SetActive(bool state) {
    // A repeated state is ignored, so the hooks run only on a real change; the forceMethods
    // overload skips this check.
    if (state == visible) return;
    visible = state;
    if (state) OnInitialize();
    else OnDispose();
}

void UIScreenBase::SetActive(bool state, bool forceMethods) {
    if (!forceMethods) return SetActive(state);
    visible = state;
    if (state) OnInitialize();
    else OnDispose();
}

void UIScreenBase::OnInitialize() {
    _initialized = true;
    if (OnInitialized) {
        // Emptied before the call, so a listener may set a new OnInitialized for the next showing
        // without losing it.
        auto once = std::move(OnInitialized);
        OnInitialized = nullptr;
        once();
    }
}

void UIScreenBase::OnChangeScene(UIScreen scene, std::function<void()> callbackInitialized) {
    if (UIController* c = UIController::Instance()) c->ChangeScene(scene, std::move(callbackInitialized));
}

void UIScreenBase::OnReset() {
    // Calls the hooks directly and leaves visible alone, so a shown screen is rebuilt in place.
    OnDispose();
    OnInitialize();
}

void UIScreenBase::OnDispose() { _initialized = false; }

}  // namespace ZQ::UI
