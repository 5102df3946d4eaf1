// quillo-sim --online: whole online matches in which every seat is its own client of a real
// quillo-server (started by the simulator, or one already running), several matches at once, the
// clients' clocks sped up, connections dropped and players leaving at the rates asked for. It counts
// the matches completed, stuck, out of step and forked, and writes the dealers' turns to the trace.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tools/sim/sim_options.h"

namespace CLI {
class App;
}

namespace ZQ::Sim {

struct OnlineSimOptions {
    bool online = false;
    std::string serverPath;  // start this quillo-server on a free loopback port
    int port = 0;            // or use the one running on this port
    std::vector<int> ports;  // or the nodes of a cluster on these ports: each match's clients spread over them
    int parallel = 1;
    float timeScale = 1.0f;
    double dropRate = 0;
    double leaveRate = 0;
    // Real seconds a client keeps trying to reach the server (every node in turn) or its room.
    float giveUpSeconds = 10.0f;
    // Who deals the rooms: "server" (the server holds the table) or "player" (the master client).
    std::string dealtBy = "server";
    // Rated matches: this many simulated players, each signed in to an account of its own for the
    // whole run (0: every client a guest); the report of the matches and the ratings goes here.
    int accounts = 0;
    std::string accountsReport;
};

struct OnlineSimStats {
    long long matches = 0;
    long long completed = 0;
    long long stuck = 0;
    long long desyncs = 0;
    long long forks = 0;
    long long drops = 0;
    long long rejoins = 0;
    long long takeovers = 0;
    long long errors = 0;
    long long unreachable = 0;  // matches given up because the server did not answer
    long long turns = 0;
    double seconds = 0;
    // With accounts: the completed matches kept, the players who played them, the players whose
    // ratings the server gave back counting every one of their matches, and the report.
    long long ratedMatches = 0;
    int ratedPlayers = 0;
    int ratingsRead = 0;
    nlohmann::json accountsReport;

    std::string Json() const;
    std::string Text(const SimOptions& options, const OnlineSimOptions& online) const;
};

// The online options of the command line.
void AddOnlineOptions(CLI::App& app, OnlineSimOptions& options);

class OnlineSim {
public:
    static OnlineSimStats Run(const SimOptions& options, const OnlineSimOptions& online, std::vector<std::string>* trace);
    // Runs, prints the summary (as JSON when asked) and writes the trace; the program's exit code.
    static int Main(const SimOptions& options, const OnlineSimOptions& online, bool json);
};

}  // namespace ZQ::Sim
