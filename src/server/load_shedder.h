// How an event loop sheds raised events when it falls behind, instead of letting every member of
// every room wait: each housekeeping tick says how late the loop ran it, and while it runs late a
// share of the events read is refused, grown while the loop stays late and given back as it
// catches up. The share is read from any shard (an event's room may live on another one).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace ZQ::Server {

class LoadShedder {
public:
    static constexpr int MAX_PERMILLE = 900;  // a loop never refuses everything: some work goes on

    // A tick ran `lateMs` after it was due; `boundMs` is the lateness the loop must keep under
    // (0: never shed).
    void Observe(double lateMs, int boundMs) {
        int share = _permille.load(std::memory_order_relaxed);
        if (boundMs <= 0) share = 0;
        else if (lateMs > boundMs) share = std::min(MAX_PERMILLE, share + 100);
        else if (lateMs < boundMs / 2.0) share = std::max(0, share - 50);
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
};

}  // namespace ZQ::Server
