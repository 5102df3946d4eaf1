// One line of the match history as the player reads it: when, which form, with whom, against whom,
// the score and whether the player won, from a match of the server's history answer. The score is
// the sets won for a match of several sets, else the set's points.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ZQ::Lobby {

struct MatchSummary {
    std::string matchId;
    std::string date;  // "04/01 21:07", local time
    std::string form;
    std::vector<std::string> partners, opponents;  // nicknames; a bot as `botName`
    int own = 0, their = 0;                        // the score, the player's side first
    bool won = false, left = false;
};

// `localTime` turns seconds since 1970 into the local calendar (the system's unless a test says).
MatchSummary SummariseMatch(const nlohmann::json& match, const std::string& botName,
                            const std::function<std::tm(std::time_t)>& localTime = {});

}  // namespace ZQ::Lobby
