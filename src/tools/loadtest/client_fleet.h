// The load generator's clients spread over several processes: each child process holds its
// share of whole rooms (so no process needs more descriptors than the system lets it open, and a
// room's events are timed by one process), and the parent drives them all through pipes: open the
// connections, set the rate, reset and collect the figures, which it merges.
#pragma once

#include <cstdio>
#include <vector>

#include "tools/loadtest/load_clients.h"

namespace ZQ::LoadTest {

class ClientFleet {
public:
    // `plan` describes the whole run (all clients); forks `processes` children at once.
    ClientFleet(const LoadPlan& plan, int processes);
    ~ClientFleet();
    ClientFleet(const ClientFleet&) = delete;
    ClientFleet& operator=(const ClientFleet&) = delete;

    // Every child opens its connections; returns when all are in their rooms or failed.
    void Start();
    // Raised events per second over all clients (0 stops them).
    void SetRate(double eventsPerSecond);
    void ResetCounters();
    LoadFigures Collect();

private:
    struct Child {
        int pid = 0;
        int clients = 0;
        FILE* commands = nullptr;
        FILE* replies = nullptr;
    };
    void Tell(const char* command);
    static void Serve(const LoadPlan& plan, FILE* commands, FILE* replies);

    std::vector<Child> _children;
};

}  // namespace ZQ::LoadTest
