// The record of a match the server's table dealt, once it is over, made from the table's own copy
// of it: who sat where with which account and under which name, who left it for good, the points
// of every set, the winner, the times and the turns. It is what the accounts store and rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/game_setup.h"
#include "engine/match.h"
#include "server/accounts/rated_match_result.h"

namespace ZQ::Server {

struct TableSeat {
    int seat = 0;
    std::string account;   // the account its player was signed in to when the match began; empty: none
    std::string nickname;  // its player's, as the match seated it
    bool leftMatch = false;
};

struct EndedMatch {
    std::string nodeId;    // the node's id in a cluster; empty alone
    std::string room;
    long long number = 0;  // the room's matches so far, this one included
    MatchOptions options;
    int64_t startedMs = 0, endedMs = 0;
    std::vector<TableSeat> seats;
    std::vector<std::string> turns;  // in the trace format
};

Accounts::RatedMatchResult MatchResultOf(EndedMatch ended, const Match& match);

}  // namespace ZQ::Server
