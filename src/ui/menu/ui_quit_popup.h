// "Leave the game?": asked when the back key reaches the main menu itself; confirming ends the
// program, anything else (cancel, the backdrop, the back key again) stays.
#pragma once

#include <functional>

#include "ui/ui_widgets.h"

namespace ZQ::UI {

class UIQuitPopup : public UIMenuPopup {
public:
    UIQuitPopup();
    // What confirming does (the app's quit unless a test sets another).
    std::function<void()> onQuit;
    void Confirm();
};

}  // namespace ZQ::UI
