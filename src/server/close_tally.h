// What an operator wants to know about connections that ended: how many closed for each reason
// (the reason the server gave in its goodbye, or the peer's own leaving) and how many messages the
// rate limits dropped. Counted from any shard without a lock; read for the console and metrics.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace ZQ::Server {

class CloseTally {
public:
    // Every reason a connection may end with; "peer" is a peer that closed or vanished by itself,
    // "other" anything not listed.
    static constexpr std::array<std::string_view, 18> REASONS = {
        "peer", "client", "timeout", "connect-timeout", "app-mismatch", "bad-region", "bad-token",
        "unknown-user", "bad-request", "replaced", "flood", "slow-consumer", "internal", "server-full",
        "shutdown", "message-too-big", "bad-utf8", "other"};

    // `reason` empty: the peer ended it.
    void Closed(std::string_view reason) {
        if (reason.empty()) reason = "peer";
        std::size_t i = 0;
        while (i + 1 < REASONS.size() && REASONS[i] != reason) ++i;
        _closed[i].fetch_add(1, std::memory_order_relaxed);
    }
    void RateLimited() { _rateLimited.fetch_add(1, std::memory_order_relaxed); }

    uint64_t RateLimitedCount() const { return _rateLimited.load(std::memory_order_relaxed); }
    // Reasons with their counts, in the order above.
    std::vector<std::pair<std::string_view, uint64_t>> ClosedCounts() const {
        std::vector<std::pair<std::string_view, uint64_t>> out;
        for (std::size_t i = 0; i < REASONS.size(); ++i) out.emplace_back(REASONS[i], _closed[i].load(std::memory_order_relaxed));
        return out;
    }

private:
    std::array<std::atomic<uint64_t>, REASONS.size()> _closed{};
    std::atomic<uint64_t> _rateLimited{0};
};

}  // namespace ZQ::Server
