/*
 * Collects the services' counters into one ConsoleFigures and turns a series of them into a
 * per-second history. Sample stores the running totals beside each point and gets rates and
 * latency from the difference to the point before; Current and Samples then read the stored
 * points. The history has one mutex, so sampling and reading may run on different threads.
 */
#include "server/console_figures.h"

#include <fstream>
#include <string>

namespace ZQ::Server {

namespace {

// VmRSS and VmHWM of this process, in bytes.
std::pair<long, long> ResidentMemory() {
    std::ifstream in("/proc/self/status");
    long rss = 0, hwm = 0;
    for (std::string line; std::getline(in, line);) {
        // The value stands in kB, as in "VmRSS: 2048 kB": stol skips the leading blanks and stops
        // before the unit, giving 2048 * 1024 = 2097152 bytes. If the file cannot be opened, both
        // figures stay 0.
        if (line.rfind("VmRSS:", 0) == 0) rss = std::stol(line.substr(6)) * 1024;
        if (line.rfind("VmHWM:", 0) == 0) hwm = std::stol(line.substr(6)) * 1024;
    }
    return {rss, hwm};
}

}  // namespace

// The services are asked one after another, so the figures are not of a single instant. `cluster`
// and `accounts` stay empty here.
ConsoleFigures ReadFigures(const RealtimeService& realtime, const ChatService& chat, int64_t queuedBytes, Clock::time_point started) {
    ConsoleFigures f;
    f.realtime = realtime.Counters();
    f.playersOnline = realtime.Online();
    f.lobbyViews = realtime.Lobbies();
    f.lobbies = static_cast<int>(f.lobbyViews.size());
    for (const auto& l : f.lobbyViews) f.playersInLobbies += l.members;
    f.chatConnections = chat.Connections();
    f.chatChannels = chat.Channels();
    f.reports = chat.Reports();
    f.mostReported = chat.MostReported(MOST_REPORTED_SHOWN);
    f.queuedBytes = queuedBytes;
    std::tie(f.residentBytes, f.peakResidentBytes) = ResidentMemory();
    f.uptimeSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    f.realtimeRateLimited = realtime.Closes().RateLimitedCount();
    f.chatRateLimited = chat.Closes().RateLimitedCount();
    f.realtimeClosed = realtime.Closes().ClosedCounts();
    f.chatClosed = chat.Closes().ClosedCounts();
    f.latency = realtime.Latency().Read();
    f.hosts = realtime.Hosts();
    return f;
}

void FigureHistory::Sample(const ConsoleFigures& figures, Clock::time_point now) {
    std::lock_guard lock(_mutex);
    Point p{now, {}, figures.realtime.eventsRelayed, figures.realtime.messagesSent, figures.latency};
    p.sample.players = figures.playersOnline;
    p.sample.playersInRooms = figures.realtime.playersInRooms;
    p.sample.rooms = figures.realtime.rooms;
    if (!_points.empty()) {
        const Point& last = _points.back();
        // The floor of a millisecond keeps two samples at the same instant from dividing by zero.
        double seconds = std::max(1e-3, std::chrono::duration<double>(now - last.at).count());
        p.sample.eventsPerSecond = static_cast<double>(p.events - last.events) / seconds;
        p.sample.deliveriesPerSecond = static_cast<double>(p.sent - last.sent) / seconds;
        auto second = p.latency.Minus(last.latency);
        p.sample.p50Ms = second.Quantile(0.5) * 1000;
        p.sample.p99Ms = second.Quantile(0.99) * 1000;
    }
    _points.push_back(std::move(p));
    while (_points.size() > KEPT_SECONDS + 1) _points.pop_front();
}

FigureHistory::Rates FigureHistory::Current() const {
    std::lock_guard lock(_mutex);
    Rates r;
    if (_points.size() < 2) return r;
    r.eventsPerSecond = _points.back().sample.eventsPerSecond;
    r.deliveriesPerSecond = _points.back().sample.deliveriesPerSecond;
    // With 4 points `back` is 3 and the difference starts at the first point; with 301 it is 10,
    // starting at index 290.
    std::size_t back = std::min(_points.size() - 1, LATENCY_WINDOW_SECONDS);
    r.recentLatency = _points.back().latency.Minus(_points[_points.size() - 1 - back].latency);
    return r;
}

std::vector<FigureSample> FigureHistory::Samples(Clock::time_point now) const {
    std::lock_guard lock(_mutex);
    std::vector<FigureSample> out;
    // The oldest point is skipped: it serves as the base of the next one, and the very first has
    // no rates.
    for (std::size_t i = 1; i < _points.size(); ++i) {
        FigureSample s = _points[i].sample;
        s.secondsAgo = std::chrono::duration<double>(now - _points[i].at).count();
        out.push_back(s);
    }
    return out;
}

}  // namespace ZQ::Server
