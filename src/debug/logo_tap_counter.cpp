#include "debug/logo_tap_counter.h"

#include <memory>

#include "core/routines.h"
#include "debug/ui_debug.h"

namespace ZQ::QuilloTruco::DebugTool {

void LogoTapCounter::ClickLogo() {
    const double now = Core::Scheduler::Main().Time();
    // A pause longer than the window starts the count again.
    if (startDebugTime && now > clickExpireTime) clickcount = 0;
    clickcount += 1;
    startDebugTime = true;
    // Each tap renews the window: one at 5.0 keeps the count alive for a tap at up to 6.0.
    clickExpireTime = now + TAP_WINDOW;
    if (clickcount >= TAPS_TO_OPEN) {
        clickcount = 0;
        startDebugTime = false;
        if (_open) _open();
    }
}

Platform::UIButton* AttachLogoTaps(Platform::UINode& logo) {
    auto* tap = logo.Add<Platform::UIButton>("DebugTaps", "");
    tap->Stretch();
    tap->tapSound = false;  // a hidden way in: the logo must not sound like a button
    tap->normalColor = tap->pressedColor = tap->disabledColor = Platform::Color{0, 0, 0, 0};
    auto counter = std::make_shared<LogoTapCounter>([] { UIDebug::Open(); });
    tap->OnClick.Add([counter] { counter->ClickLogo(); });
    return tap;
}

}  // namespace ZQ::QuilloTruco::DebugTool
