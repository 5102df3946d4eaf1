/*
 * Summarises the collected frame times and reads the process's memory and age from Linux's /proc.
 * Missing data yields 0, or -1 for the age, rather than an error.
 */
#include "platform/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <unistd.h>

namespace ZQ::Platform {

double FrameStats::MeanOf(const std::vector<double>& times) {
    return times.empty() ? 0 : std::accumulate(times.begin(), times.end(), 0.0) / times.size();
}

double FrameStats::Percentile(double p) const {
    if (_times.empty()) return 0;
    std::vector<double> sorted = _times;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: for 50 samples p99 gives ceil(49.5) = 50, the largest. p = 0 gives rank 0,
    // which the clamp below lifts to 1, the smallest.
    std::size_t rank = std::size_t(std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * sorted.size()));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

namespace {
double StatusKb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string word;
    // Scans word by word, so the key must include its colon; the number after it is in kB.
    while (in >> word)
        if (word == key) {
            double kb = 0;
            in >> kb;
            return kb;
        }
    return 0;
}
}  // namespace

double FrameStats::PeakResidentMb() { return StatusKb("VmHWM:") / 1024.0; }
double FrameStats::ResidentMb() { return StatusKb("VmRSS:") / 1024.0; }

double FrameStats::ProcessAgeSeconds() {
    std::ifstream stat("/proc/self/stat"), uptime("/proc/uptime");
    std::string line;
    double up = 0;
    if (!std::getline(stat, line) || !(uptime >> up)) return -1;
    // Fields after the command name (which is in parentheses and may hold blanks); the 22nd field
    // of the line is the start time in clock ticks after boot.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    // The text starts at field 3, so 19 reads leave field 22 next.
    for (int i = 3; i < 22 && rest >> field; ++i) {
    }
    double ticks = 0;
    if (!(rest >> ticks)) return -1;
    // With 100 ticks per second, a start at tick 5000 and an uptime of 62.5 s give an age of 12.5
    // s.
    return up - ticks / double(sysconf(_SC_CLK_TCK));
}

}  // namespace ZQ::Platform
