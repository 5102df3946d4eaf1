// The load generator's clients: many lightweight realtime connections spread over a few threads,
// each thread with its own io_context. They speak the realtime protocol directly (connect, create
// or join their room, raise timestamped events to All) and record the relay latency of every event
// they receive. Kept apart from the game's client, which owns one socket per polled instance.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZQ::LoadTest {

struct LoadPlan {
    std::string host = "127.0.0.1";
    uint16_t port = 7770;
    int clients = 10000;
    int roomSize = 4;
    int threads = 4;
    double eventsPerSecond = 20000;  // raised in total, each to All
    std::string appId = "quillo-truco";
    std::string appVersion = "1.7";
};

struct LoadFigures {
    int connected = 0;       // connected and in their room
    int failed = 0;          // connections that failed or were closed
    uint64_t raised = 0;
    uint64_t delivered = 0;
    std::vector<uint32_t> latenciesUs;  // one per delivered event during measurement
};

class LoadClients {
public:
    explicit LoadClients(LoadPlan plan);
    ~LoadClients();
    // Opens every connection (in waves, so the listen backlog is never overrun).
    void Start();
    int InRoom() const;
    int Failed() const;
    // Starts or stops raising events; counters cover only the time events were on.
    void SetRaising(bool on);
    void ResetCounters();
    LoadFigures Collect();
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace ZQ::LoadTest
