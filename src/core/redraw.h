// The client draws a frame only when something on screen may have changed. Input, animations and
// timed routines tell the frame loop by themselves; anything else that changes what a screen shows
// (a network or chat message handled, a web reply delivered, a widget that moves on its own) asks
// for the next frame to be drawn here. The flag is process-wide and safe to raise from any thread;
// without a window (tests, the simulator, the server) nobody reads it and it costs nothing.
#pragma once

#include <atomic>

namespace ZQ::Core {

class Redraw {
public:
    static void Request() { Flag().store(true, std::memory_order_relaxed); }
    // The frame loop: whether a redraw was asked for since the last call (and clears it).
    static bool Take() { return Flag().exchange(false, std::memory_order_relaxed); }

private:
    static std::atomic<bool>& Flag() {
        static std::atomic<bool> flag{false};
        return flag;
    }
};

}  // namespace ZQ::Core
