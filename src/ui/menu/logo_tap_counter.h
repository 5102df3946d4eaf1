// Counts quick taps on the menu's logo: each tap must come within a second of the one before, and
// the tenth in a row raises OnTenTaps (the hidden debug panel listens); a longer pause starts the
// count again.
#pragma once

#include "core/event.h"

namespace ZQ::UI {

class LogoTapCounter {
public:
    static constexpr int TAPS = 10;
    static constexpr double EXPIRE_SECONDS = 1.0;

    // `now` in seconds of real time.
    void ClickLogo(double now);
    // Every frame: a count left alone past its expiry returns to 0.
    void Update(double now);
    int Count() const { return clickcount; }

    Core::Event<> OnTenTaps;

private:
    bool startDebugTime = false;
    int clickcount = 0;
    double clickExpireTime = 0;
};

}  // namespace ZQ::UI
