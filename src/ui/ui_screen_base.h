// The base of every screen: a full-screen panel that runs its initialise hook each time it is shown
// and its dispose hook each time it is hidden, so a screen is rebuilt on every visit. The screen
// switcher finds screens in the loaded scene through the registry kept here.
#pragma once

#include <functional>
#include <vector>

#include "core/event.h"
#include "platform/ui_node.h"
#include "ui/ui_screen.h"

namespace ZQ::UI {

class UIScreenBase : public Platform::UINode {
public:
    UIScreenBase(std::string name, UIScreen screen);
    ~UIScreenBase() override;

    UIScreen ScreenId() const { return _uiScreen; }
    bool Initialized() const { return _initialized; }
    bool IsQuitting() const { return _isQuitting; }

    virtual void SetActive(bool state);
    virtual void SetActive(bool state, bool forceMethods);
    virtual void OnInitialize();
    virtual void OnChangeScene(UIScreen scene, std::function<void()> callbackInitialized);
    virtual void OnReset();
    virtual void OnDispose();
    void AppIsQuitting() { _isQuitting = true; }

    // The one listener run (once) the next time the screen initialises.
    std::function<void()> OnInitialized;

    // Every screen alive, in creation order (what "the loaded scenes" hold).
    static const std::vector<UIScreenBase*>& AllScreens();

protected:
    UIScreen _uiScreen;
    bool _initialized = false;
    bool _isQuitting = false;

private:
    Core::SubscriptionId _quitSubscription = 0;
};

}  // namespace ZQ::UI
