// What every table the server holds shares: the server's loops and realtime service, how the
// tables keep time, and what they cost. One per server.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "server/relay_latency.h"

namespace ZQ::Server {

// Counted from every loop at once.
struct TableCounters {
    explicit TableCounters(int shards) : actionLatency(shards) {}
    std::atomic<int> tables{0};
    std::atomic<uint64_t> matchesStarted{0};
    std::atomic<uint64_t> cpuNanoseconds{0};
    RelayLatency actionLatency;
};

// Adds the calling thread's CPU time from here to the end of the scope to the counters, unless an
// outer span on this thread counts it already.
class TableCpuSpan {
public:
    explicit TableCpuSpan(TableCounters& counters);
    ~TableCpuSpan();
    TableCpuSpan(const TableCpuSpan&) = delete;
    TableCpuSpan& operator=(const TableCpuSpan&) = delete;

    // The time until the end of the scope is not the tables' (the room's relay of what a table
    // passes on), inside whatever span counts on this thread.
    class Aside {
    public:
        Aside();
        ~Aside();

    private:
        uint64_t _start = 0;
    };

private:
    TableCounters* _counters = nullptr;
    uint64_t _start = 0;
};

class MatchLog;
class RealtimeService;
class Shards;

struct TableContext {
    Shards& shards;
    RealtimeService& service;
    // The tables' clocks run this many times faster (the simulator's fast matches).
    float timeScale = 1.0f;
    // Seconds a player has for each decision; 0: the game's multiplayer record's.
    int decisionSeconds = 0;
    // Where every dealt turn is written; none when not asked for.
    MatchLog* log = nullptr;
    TableCounters* counters = nullptr;
    // The node's id in a cluster (empty alone): part of every match's id.
    std::string nodeId;
};

}  // namespace ZQ::Server
