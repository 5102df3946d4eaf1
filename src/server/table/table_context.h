// What every table the server holds shares: the server's loops and realtime service, and how the
// tables keep time. One per server.
#pragma once

namespace ZQ::Server {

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
};

}  // namespace ZQ::Server
