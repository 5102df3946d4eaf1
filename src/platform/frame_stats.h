// Frame times of the running client: the work of each frame (events, steps, drawing, presenting;
// not the wait for the next frame nor a vsynced present's wait for the screen), summarised as mean
// and 99th percentile over the frames that drew and over those that did not (nothing had changed),
// with the process's resident memory, for --bench-frames.
#pragma once

#include <string>
#include <vector>

namespace ZQ::Platform {

class FrameStats {
public:
    void Add(double milliseconds, bool drawn = true) { (drawn ? _times : _idle).push_back(milliseconds); }
    // The frames that drew.
    std::size_t Count() const { return _times.size(); }
    double Mean() const { return MeanOf(_times); }
    double Percentile(double p) const;  // p in 0..100
    // The frames that found nothing to draw.
    std::size_t IdleCount() const { return _idle.size(); }
    double IdleMean() const { return MeanOf(_idle); }
    void Clear() { _times.clear(), _idle.clear(); }

    // Peak and current resident memory in megabytes (0 where the system does not tell).
    static double PeakResidentMb();
    static double ResidentMb();
    // Seconds since the process started (negative where the system does not tell).
    static double ProcessAgeSeconds();

private:
    static double MeanOf(const std::vector<double>& times);
    std::vector<double> _times, _idle;
};

}  // namespace ZQ::Platform
