// Frame times of the running client: the work of each frame (events, steps, drawing, presenting;
// not the wait for the next frame), summarised as mean and 99th percentile, with the process's
// resident memory, for --bench-frames.
#pragma once

#include <string>
#include <vector>

namespace ZQ::Platform {

class FrameStats {
public:
    void Add(double milliseconds) { _times.push_back(milliseconds); }
    std::size_t Count() const { return _times.size(); }
    double Mean() const;
    double Percentile(double p) const;  // p in 0..100
    void Clear() { _times.clear(); }

    // Peak and current resident memory in megabytes (0 where the system does not tell).
    static double PeakResidentMb();
    static double ResidentMb();
    // Seconds since the process started (negative where the system does not tell).
    static double ProcessAgeSeconds();

private:
    std::vector<double> _times;
};

}  // namespace ZQ::Platform
