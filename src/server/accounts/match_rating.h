// How one finished match moves the ratings of its form. Only accounts are rated (a bot's seat is
// not), and only when both teams hold an account. A player who left mid-match has lost, whatever
// the table's result; the others score the table's result, and are not rated when it has no
// winner. In teams, each player's change is reckoned from the team's mean rating against the other
// team's mean rating and deviation, with the player's own deviation and volatility, so a newcomer
// moves further than a settled partner; one against one this is plain Glicko-2.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "server/accounts/glicko2.h"
#include "server/accounts/rated_match_result.h"

namespace ZQ::Server::Accounts {

struct SeatOutcome {
    bool rated = false;
    bool won = false;  // its team won and it stayed
    Glicko2Rating before, after;
};

// `current`: the rating of every account of the match in its form (1500/350/0.06 for a first match).
// Gives each account's outcome.
std::map<std::string, SeatOutcome> RateMatch(const RatedMatchResult& result, const std::map<std::string, Glicko2Rating>& current);

}  // namespace ZQ::Server::Accounts
