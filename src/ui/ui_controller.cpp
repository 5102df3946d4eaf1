/*
 * Keeps a list of raw screen pointers, gathered from the registry of live screens, and switches
 * between them by id. A rebuild refills the list and hides every entry; a change then looks up the
 * wanted id, hides the list and activates the match. The screens are owned elsewhere, and a listed
 * one takes itself off in its destructor.
 */
#include "ui/ui_controller.h"

#include <algorithm>

#include "platform/device.h"

namespace ZQ::UI {

UIController::UIController() {
    RegisterInstance(this);
    // The game keeps the screen awake for as long as it runs.
    Platform::Device::KeepScreenAwake(true);
}

UIController& UIController::Main() {
    static UIController* controller = nullptr;
    if (!controller) {
        controller = new UIController();  // lives until the process ends
        // The pointer is already set here, so a screen hook that calls Main() gets this controller
        // back.
        controller->UpdateSceneScreens(UIScreen::SPLASH, nullptr);
    }
    return *controller;
}

void UIController::UpdateSceneScreens() {
    _screens.clear();
    for (UIScreenBase* s : UIScreenBase::AllScreens()) AddScreenToList(s);
    HideAllScreen();
}

void UIController::UpdateSceneScreens(UIScreen newScreen, std::function<void()> callbackInitialized) {
    UpdateSceneScreens();
    ChangeScene(newScreen, std::move(callbackInitialized));
}

void UIController::ChangeScene(UIScreen newScreen, std::function<void()> callbackInitialized) {
    auto it = std::find_if(_screens.begin(), _screens.end(), [&](UIScreenBase* s) { return s->ScreenId() == newScreen; });
    // Returning before the hide leaves the shown screen up, and the callback is dropped unheard.
    if (it == _screens.end()) {
        Core::Log::Warning(std::string("The desired UI was not found -> ") + ScreenName(newScreen));
        return;
    }
    Core::Log::Infof("Changing from {} to {}", ScreenName(_currentScreen), ScreenName(newScreen));
    // The target is hidden too, so switching to the screen already shown still disposes and
    // initialises it.
    HideAllScreen();
    (*it)->OnInitialized = std::move(callbackInitialized);
    (*it)->SetActive(true);
    _currentScreen = newScreen;
}

void UIController::HideAllScreen() {
    for (UIScreenBase* s : _screens) s->SetActive(false);
}

void UIController::AddScreenToList(UIScreenBase* screen) {
    for (UIScreenBase* s : _screens) {
        if (s->ScreenId() == screen->ScreenId()) {
            Core::Log::Warningf("The Screen is already added in list {}", ScreenName(screen->ScreenId()));
            return;
        }
    }
    _screens.push_back(screen);
}

void UIController::RemoveScreenFromList(UIScreenBase* screen) {
    // Matches by id, not by pointer: the caller must first check that this very screen is the
    // listed one.
    auto it = std::find_if(_screens.begin(), _screens.end(), [&](UIScreenBase* s) { return s->ScreenId() == screen->ScreenId(); });
    if (it == _screens.end()) {
        Core::Log::Infof("The Screen do not exist in list {}", ScreenName(screen->ScreenId()));
        return;
    }
    _screens.erase(it);
}

}  // namespace ZQ::UI
