// The hidden way into the debug panel: ten taps on the menu's logo, each less than a second after
// the one before. AttachLogoTaps puts an invisible tap target over a logo that opens the panel.
#pragma once

#include <functional>

#include "platform/ui_button.h"

namespace ZQ::QuilloTruco::DebugTool {

class LogoTapCounter {
public:
    static constexpr int TAPS_TO_OPEN = 10;
    static constexpr double TAP_WINDOW = 1.0;  // seconds allowed since the previous tap

    explicit LogoTapCounter(std::function<void()> open) : _open(std::move(open)) {}

    // One tap on the logo (game time from the scheduler).
    void ClickLogo();
    int ClickCount() const { return clickcount; }

private:
    bool startDebugTime = false;
    int clickcount = 0;
    double clickExpireTime = 0;
    std::function<void()> _open;
};

// An invisible button over the logo whose taps open the debug panel (UIDebug::Open).
Platform::UIButton* AttachLogoTaps(Platform::UINode& logo);

}  // namespace ZQ::QuilloTruco::DebugTool
