// The relay latency the server itself sees: from reading a raised event (checked, on its sender's
// connection) to its frames having been handed to every receiver's connection by the room. One
// event in SAMPLE_EVERY is timed, so the relay path pays nearly nothing for it. Counted per shard
// in fine buckets (ten a decade, from 10 us; the last above 8 s); read as totals for percentiles
// and metrics.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZQ::Server {

class RelayLatency {
public:
    static constexpr int SAMPLE_EVERY = 8;
    static constexpr std::size_t BUCKETS = 61;  // the last one holds everything above 8 s

    explicit RelayLatency(int shards) {
        for (int i = 0; i < shards; ++i) _shards.push_back(std::make_unique<PerShard>());
    }

    // Upper bound of bucket `i` in seconds (infinity for the last).
    static double UpperBound(std::size_t i);
    // The bucket a duration falls into.
    static std::size_t BucketOf(std::chrono::nanoseconds d);

    // Whether the next event raised on `shard` is to be timed (called on that shard only).
    bool ShouldSample(int shard) { return (_shards[static_cast<std::size_t>(shard)]->tick++ % SAMPLE_EVERY) == 0; }
    void Record(int shard, std::chrono::nanoseconds d) {
        PerShard& s = *_shards[static_cast<std::size_t>(shard)];
        s.counts[BucketOf(d)].fetch_add(1, std::memory_order_relaxed);
        s.sumNanos.fetch_add(static_cast<uint64_t>(d.count()), std::memory_order_relaxed);
    }

    struct Totals {
        std::array<uint64_t, BUCKETS> counts{};
        uint64_t count = 0;
        double sumSeconds = 0;
        // The upper bound (in seconds) of the bucket that holds quantile `q` of these samples, 0 when none.
        double Quantile(double q) const;
        Totals Minus(const Totals& earlier) const;
    };
    Totals Read() const;

private:
    struct alignas(64) PerShard {
        std::array<std::atomic<uint64_t>, BUCKETS> counts{};
        std::atomic<uint64_t> sumNanos{0};
        uint64_t tick = 0;
    };
    std::vector<std::unique_ptr<PerShard>> _shards;
};

}  // namespace ZQ::Server
