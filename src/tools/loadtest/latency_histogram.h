// Latencies counted in buckets whose width grows with the value: 10 microseconds each up to about
// 10 ms, then 512 buckets for every doubling (each within 0.2 % of its value) up to days. Cheap to
// add to, to merge and to send between processes, and as right about a saturated run's seconds as
// about a quiet run's fractions of a millisecond.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace ZQ::LoadTest {

class LatencyHistogram {
public:
    static constexpr uint64_t UNIT_US = 10;
    static constexpr uint64_t LINEAR = 1024;      // buckets one unit wide: 0 to 10.24 ms
    static constexpr uint64_t PER_DOUBLING = 512;  // then this many per doubling
    static constexpr uint64_t DOUBLINGS = 30;      // up to 1024 units << 30: about 127 days
    static constexpr std::size_t BUCKETS = LINEAR + PER_DOUBLING * DOUBLINGS;

    LatencyHistogram() : _counts(BUCKETS, 0) {}

    static std::size_t BucketOf(uint64_t micros) {
        uint64_t units = micros / UNIT_US;
        if (units < LINEAR) return static_cast<std::size_t>(units);
        uint64_t shift = static_cast<uint64_t>(std::bit_width(units)) - 10;  // units >> shift is in [512, 1024)
        if (shift > DOUBLINGS) return BUCKETS - 1;
        return static_cast<std::size_t>(LINEAR + (shift - 1) * PER_DOUBLING + ((units >> shift) - PER_DOUBLING));
    }
    // The first latency past the bucket, in microseconds.
    static uint64_t UpperEdgeUs(std::size_t bucket) {
        if (bucket < LINEAR) return (bucket + 1) * UNIT_US;
        uint64_t shift = (bucket - LINEAR) / PER_DOUBLING + 1;
        uint64_t sub = (bucket - LINEAR) % PER_DOUBLING + PER_DOUBLING;
        return ((sub + 1) << shift) * UNIT_US;
    }

    void Add(uint64_t micros) {
        ++_counts[BucketOf(micros)];
        ++_total;
        _maxUs = std::max(_maxUs, micros);
    }
    void Merge(const LatencyHistogram& other) {
        for (std::size_t i = 0; i < BUCKETS; ++i) _counts[i] += other._counts[i];
        _total += other._total;
        _maxUs = std::max(_maxUs, other._maxUs);
    }
    void Clear() {
        std::fill(_counts.begin(), _counts.end(), 0);
        _total = _maxUs = 0;
    }
    uint64_t Total() const { return _total; }
    // The latency in milliseconds below which `p` percent of the samples lie: the upper edge of the
    // bucket that holds the sample of that rank, never more than the largest value seen.
    double PercentileMs(double p) const {
        if (_total == 0) return 0;
        if (p >= 100) return static_cast<double>(_maxUs) / 1000.0;
        auto rank = static_cast<uint64_t>(p / 100.0 * static_cast<double>(_total));
        uint64_t seen = 0;
        for (std::size_t i = 0; i < BUCKETS; ++i) {
            seen += _counts[i];
            if (seen > rank) return static_cast<double>(std::min(UpperEdgeUs(i), _maxUs)) / 1000.0;
        }
        return static_cast<double>(_maxUs) / 1000.0;
    }

    // "total max index:count index:count ..." with the empty buckets left out.
    std::string Serialize() const {
        std::ostringstream out;
        out << _total << ' ' << _maxUs;
        for (std::size_t i = 0; i < BUCKETS; ++i)
            if (_counts[i]) out << ' ' << i << ':' << _counts[i];
        return out.str();
    }
    static LatencyHistogram Parse(const std::string& text) {
        LatencyHistogram h;
        std::istringstream in(text);
        in >> h._total >> h._maxUs;
        for (std::string pair; in >> pair;) {
            auto colon = pair.find(':');
            if (colon == std::string::npos) continue;
            std::size_t i = std::stoul(pair.substr(0, colon));
            if (i < BUCKETS) h._counts[i] = std::stoull(pair.substr(colon + 1));
        }
        return h;
    }

private:
    std::vector<uint64_t> _counts;
    uint64_t _total = 0, _maxUs = 0;
};

}  // namespace ZQ::LoadTest
