// The load generator's latency figures: percentiles stay apart and right whether the latencies
// are fractions of a millisecond or whole seconds, and survive the trip between processes.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/loadtest/latency_histogram.h"

namespace {

using ZQ::LoadTest::LatencyHistogram;

TEST(LatencyHistogram, PercentilesAreWithinABucketOfTheTrueOnesAtEveryScale) {
    struct Case { const char* name; uint64_t firstUs, stepUs; };
    const Case cases[] = {
        {"quiet: 0.1 to 10 ms", 100, 10},
        {"saturated: 0.5 to 50 s", 500'000, 50'000},
        {"straddling the linear part: 5 to 1,005 ms", 5'000, 1'000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        LatencyHistogram h;
        for (uint64_t i = 0; i < 1000; ++i) h.Add(k.firstUs + i * k.stepUs);
        for (double p : {50.0, 99.0, 99.9}) {
            // The samples are evenly spaced, so the true percentile is the one at index p * 10:
            // for p50 of the quiet case, 100 + 500 * 10 = 5,100 us, or 5.1 ms. The tolerance has a
            // relative part, 0.4%, for large values and a fixed 0.011 ms for small ones.
            double truth = static_cast<double>(k.firstUs + static_cast<uint64_t>(p * 10) * k.stepUs) / 1000.0;
            EXPECT_NEAR(h.PercentileMs(p), truth, truth * 0.004 + 0.011) << "p" << p;
        }
        // The 100th percentile must be the exact largest sample, not a bucket's edge.
        EXPECT_DOUBLE_EQ(h.PercentileMs(100), static_cast<double>(k.firstUs + 999 * k.stepUs) / 1000.0);
        EXPECT_LT(h.PercentileMs(50), h.PercentileMs(99));
    }
}

TEST(LatencyHistogram, BucketsCoverEveryValueInOrderAndMergeAcrossTheWire) {
    for (uint64_t us : {0ull, 9ull, 10ull, 10'239ull, 10'240ull, 10'260ull, 999'999ull, 123'456'789ull, ~0ull}) {
        SCOPED_TRACE(us);
        std::size_t b = LatencyHistogram::BucketOf(us);
        ASSERT_LT(b, LatencyHistogram::BUCKETS);
        // Upper edges are exclusive, so a value equal to an edge belongs to the next bucket. The
        // last bucket is left out of both edge checks.
        if (b + 1 < LatencyHistogram::BUCKETS) {
            EXPECT_GT(LatencyHistogram::UpperEdgeUs(b), us);
        }
        if (b > 0 && b + 1 < LatencyHistogram::BUCKETS) {
            EXPECT_LE(LatencyHistogram::UpperEdgeUs(b - 1), us);
        }
    }
    LatencyHistogram a, b;
    for (uint64_t i = 1; i <= 500; ++i) a.Add(i * 1000);        // 1 to 500 ms
    for (uint64_t i = 1; i <= 500; ++i) b.Add(i * 1000 + 500'000);  // 501 to 1,000 ms
    // Only `b` makes the trip through text. The halves do not overlap, so losing it would leave
    // the median near 251 ms instead of 501.
    a.Merge(LatencyHistogram::Parse(b.Serialize()));
    EXPECT_EQ(a.Total(), 1000u);
    EXPECT_NEAR(a.PercentileMs(50), 501.0, 2.0);
    EXPECT_NEAR(a.PercentileMs(99), 991.0, 4.0);
}

}  // namespace
