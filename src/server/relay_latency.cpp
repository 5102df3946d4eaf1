/*
 * Sorts nanosecond samples into logarithmic buckets and reads percentiles back out of them.
 * UpperBound defines the bucket edges, BucketOf searches them, Read adds up the shards' counters,
 * and Minus and Quantile work on such sums, so two readings give the percentiles of the time
 * between them.
 */
#include "server/relay_latency.h"

#include <cmath>
#include <limits>

namespace ZQ::Server {

namespace {
// Ten steps a decade, rounded as people read them.
constexpr std::array<double, 10> STEPS = {1.0, 1.25, 1.6, 2.0, 2.5, 3.2, 4.0, 5.0, 6.3, 8.0};
constexpr double FIRST_DECADE = 1e-5;  // 10 us
}  // namespace

double RelayLatency::UpperBound(std::size_t i) {
    if (i + 1 >= BUCKETS) return std::numeric_limits<double>::infinity();
    // Bucket 0 ends at 10 us; then each ends at the next step.
    std::size_t step = i % STEPS.size();
    // i / 10 picks the decade and i % 10 the step: bucket 13 ends at 10 us * 10 * 2.0 = 200 us,
    // bucket 59 at 8 s.
    double decade = FIRST_DECADE * std::pow(10.0, static_cast<double>(i / STEPS.size()));
    return decade * STEPS[step];
}

std::size_t RelayLatency::BucketOf(std::chrono::nanoseconds d) {
    double seconds = std::chrono::duration<double>(d).count();
    std::size_t lo = 0, hi = BUCKETS - 1;
    while (lo < hi) {  // the first bucket whose upper bound holds it
        std::size_t mid = (lo + hi) / 2;
        if (seconds <= UpperBound(mid)) hi = mid;
        else lo = mid + 1;
    }
    return lo;
}

RelayLatency::Totals RelayLatency::Read() const {
    Totals t;
    uint64_t nanos = 0;
    for (const auto& s : _shards) {
        for (std::size_t i = 0; i < BUCKETS; ++i) t.counts[i] += s->counts[i].load(std::memory_order_relaxed);
        nanos += s->sumNanos.load(std::memory_order_relaxed);
    }
    // Summed from the copied buckets, so Quantile's walk can reach this count even while the
    // shards keep counting.
    for (auto c : t.counts) t.count += c;
    t.sumSeconds = static_cast<double>(nanos) * 1e-9;
    return t;
}

RelayLatency::Totals RelayLatency::Totals::Minus(const Totals& earlier) const {
    Totals d;
    for (std::size_t i = 0; i < BUCKETS; ++i) d.counts[i] = counts[i] >= earlier.counts[i] ? counts[i] - earlier.counts[i] : 0;
    for (auto c : d.counts) d.count += c;
    d.sumSeconds = std::max(0.0, sumSeconds - earlier.sumSeconds);
    return d;
}

double RelayLatency::Totals::Quantile(double q) const {
    if (count == 0) return 0;
    auto rank = static_cast<uint64_t>(std::ceil(q * static_cast<double>(count)));
    uint64_t seen = 0;
    for (std::size_t i = 0; i < BUCKETS; ++i) {
        seen += counts[i];
        // Rank 0 is raised to 1, or q = 0 would pick bucket 0 even when it is empty. The unbounded
        // last bucket reports 8 s.
        if (seen >= std::max<uint64_t>(rank, 1)) return i + 1 < BUCKETS ? UpperBound(i) : UpperBound(BUCKETS - 2);
    }
    return UpperBound(BUCKETS - 2);
}

}  // namespace ZQ::Server
