// How an event loop sheds raised events when it falls behind, instead of letting every member of
// every room wait: each housekeeping tick says how late the loop ran it and how much of the time
// since the last one the loop's thread was busy. A loop that is late because it has more work
// than it can do (late tick after late tick, its thread busy all along) refuses a share of the
// events read, grown while that lasts and given back as it catches up; one that is late because
// other programs kept it off a core sheds nothing. The share is read from any shard (an event's
// room may live on another one).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace ZQ::Server {

class LoadShedder {
public:
    static constexpr int MAX_PERMILLE = 900;  // a loop never refuses everything: some work goes on
    static constexpr int LATE_TICKS = 2;      // late ticks in a row before shedding begins
    static constexpr int MAX_STEP = 300;      // the most the share grows in one tick
    static constexpr double BUSY = 0.9;       // the share of the time the thread must have worked

    // A tick ran `lateMs` after it was due, the thread busy for `busyShare` of the time since the
    // last tick; `boundMs` is the lateness the loop must keep under (0: never shed).
    void Observe(double lateMs, double busyShare, int boundMs) {
        int share = _permille.load(std::memory_order_relaxed);
        bool overloaded = boundMs > 0 && lateMs > boundMs && busyShare >= BUSY;
        _lateInRow = overloaded ? _lateInRow + 1 : 0;
        if (boundMs <= 0) share = 0;
        // The later the loop, the faster the share grows: the excess is shed within a few ticks.
        else if (_lateInRow >= LATE_TICKS) share = std::min(MAX_PERMILLE, share + std::min(MAX_STEP, static_cast<int>(50 * lateMs / boundMs)));
        else if (lateMs < boundMs / 2.0 || busyShare < BUSY) share = std::max(0, share - 50);
        _permille.store(share, std::memory_order_relaxed);
    }
    int Permille() const { return _permille.load(std::memory_order_relaxed); }

    // Whether to refuse one event, with this share; `state` is the caller's own random state.
    static bool Refuse(int permille, uint32_t& state) {
        if (permille <= 0) return false;
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int>(state % 1000) < permille;
    }

private:
    std::atomic<int> _permille{0};
    int _lateInRow = 0;  // only the loop's own thread observes
};

}  // namespace ZQ::Server
