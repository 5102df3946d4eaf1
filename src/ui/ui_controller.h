// The screen switcher: one per process, surviving scene loads. After every load it collects the
// screens of the new scene, hides them all and shows the one asked for; within a scene it switches
// screens without loading anything. Exactly one listed screen is shown at a time.
#pragma once

#include <functional>
#include <vector>

#include "ui/singleton.h"
#include "ui/ui_screen_base.h"

namespace ZQ::UI {

class UIController : public Singleton<UIController> {
public:
    // The process's switcher, made on first use (a second one is never made).
    static UIController& Main();

    void UpdateSceneScreens();
    void UpdateSceneScreens(UIScreen newScreen, std::function<void()> callbackInitialized);
    void ChangeScene(UIScreen newScreen, std::function<void()> callbackInitialized);
    void HideAllScreen();
    void AddScreenToList(UIScreenBase* screen);
    void RemoveScreenFromList(UIScreenBase* screen);

    UIScreen CurrentScreen() const { return _currentScreen; }
    const std::vector<UIScreenBase*>& Screens() const { return _screens; }

private:
    UIController();
    UIScreen _currentScreen = UIScreen::SPLASH;
    std::vector<UIScreenBase*> _screens;
};

}  // namespace ZQ::UI
