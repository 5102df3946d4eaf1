// Relay latencies counted in 10-microsecond buckets up to 100 ms (and one bucket past that, with
// the largest value seen): cheap to add to, to merge and to send between processes, and fine
// enough for percentiles around a bound of milliseconds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace ZQ::LoadTest {

class LatencyHistogram {
public:
    static constexpr uint32_t BUCKET_US = 10;
    static constexpr std::size_t BUCKETS = 10000;  // 100 ms

    LatencyHistogram() : _counts(BUCKETS + 1, 0) {}

    void Add(uint64_t micros) {
        std::size_t b = std::min<uint64_t>(micros / BUCKET_US, BUCKETS);
        ++_counts[b];
        ++_total;
        _maxUs = std::max(_maxUs, micros);
    }
    void Merge(const LatencyHistogram& other) {
        for (std::size_t i = 0; i <= BUCKETS; ++i) _counts[i] += other._counts[i];
        _total += other._total;
        _maxUs = std::max(_maxUs, other._maxUs);
    }
    void Clear() {
        std::fill(_counts.begin(), _counts.end(), 0);
        _total = _maxUs = 0;
    }
    uint64_t Total() const { return _total; }
    // The latency in milliseconds below which `p` percent of the samples lie (bucket upper edge).
    double PercentileMs(double p) const {
        if (_total == 0) return 0;
        if (p >= 100) return static_cast<double>(_maxUs) / 1000.0;
        auto rank = static_cast<uint64_t>(p / 100.0 * static_cast<double>(_total));
        uint64_t seen = 0;
        for (std::size_t i = 0; i <= BUCKETS; ++i) {
            seen += _counts[i];
            if (seen > rank) return i == BUCKETS ? static_cast<double>(_maxUs) / 1000.0 : static_cast<double>((i + 1) * BUCKET_US) / 1000.0;
        }
        return static_cast<double>(_maxUs) / 1000.0;
    }

    // "total max index:count index:count ..." with the empty buckets left out.
    std::string Serialize() const {
        std::ostringstream out;
        out << _total << ' ' << _maxUs;
        for (std::size_t i = 0; i <= BUCKETS; ++i)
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
            if (i <= BUCKETS) h._counts[i] = std::stoull(pair.substr(colon + 1));
        }
        return h;
    }

private:
    std::vector<uint64_t> _counts;
    uint64_t _total = 0, _maxUs = 0;
};

}  // namespace ZQ::LoadTest
