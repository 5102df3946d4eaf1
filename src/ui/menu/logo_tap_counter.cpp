#include "ui/menu/logo_tap_counter.h"

namespace ZQ::UI {

void LogoTapCounter::ClickLogo(double now) {
    Update(now);
    ++clickcount;
    startDebugTime = true;
    clickExpireTime = now + EXPIRE_SECONDS;
    if (clickcount >= TAPS) {
        // The panel opens once per run of ten; the count starts again for the next.
        clickcount = 0;
        startDebugTime = false;
        OnTenTaps.Raise();
    }
}

void LogoTapCounter::Update(double now) {
    if (startDebugTime && now > clickExpireTime) {
        startDebugTime = false;
        clickcount = 0;
    }
}

}  // namespace ZQ::UI
