// The load generator's clients in one process: many lightweight realtime connections spread over
// a few threads, each thread's connections on one shared loop (the game's WebSocket link on a
// net/link_loop.h). They speak the realtime protocol directly (connect, create or join their
// room, raise timestamped events to All) rather than through the game's realtime client, and count
// the relay latency of every event they receive.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/loadtest/latency_histogram.h"

namespace ZQ::LoadTest {

struct LoadPlan {
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    int firstClient = 0;     // clients firstClient .. firstClient + clients - 1 of the whole run
    int clients = 0;
    int roomSize = 4;
    int threads = 4;
    // How often each client thread raises the events that have come due. Short: a client thread's
    // due events leave together, and a long tick turns thousands of clients into bursts.
    int tickMs = 1;
    std::string appId, appVersion;
    // Several nodes of a cluster: room r lives on ports[r % n] (empty: `port` alone). With
    // `joinElsewhere`, a room's other players connect to the next node and join through the
    // redirect it answers.
    std::vector<uint16_t> ports;
    bool joinElsewhere = false;
    // Connections opened before waiting for the earlier ones to be in their rooms; 0: one at a
    // time, each waiting for the one before (to time a join alone).
    int wave = 500;
};

struct LoadFigures {
    int connected = 0;  // connected and in their room
    int failed = 0;     // connections that failed or were closed
    uint64_t raised = 0;
    uint64_t delivered = 0;
    LatencyHistogram latencies;  // one per delivered event since the last reset
    LatencyHistogram joins;      // socket open to joinedRoom, one per client that reached its room directly...
    LatencyHistogram redirectedJoins;  // ...and per client that came through a redirect (both connections)
    int redirected = 0;          // clients that reached their room through a redirect
    double busiestThread = 0;    // share of the measured time the busiest client thread was on a core
    double meanThread = 0;
};

class LoadClients {
public:
    explicit LoadClients(LoadPlan plan);
    ~LoadClients();
    LoadClients(const LoadClients&) = delete;
    LoadClients& operator=(const LoadClients&) = delete;

    // Opens every connection (in waves, so the listen backlog is never overrun).
    void Start();
    int InRoom() const;
    int Failed() const;
    // Raised events per second over all of this process's clients (0 stops them).
    void SetRate(double eventsPerSecond);
    // Counters, latencies and thread times start over.
    void ResetCounters();
    LoadFigures Collect();
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace ZQ::LoadTest
