// A rated run of the simulator (quillo-sim --online --accounts) checked against the same matches
// rated offline: its report's matches, in the order they ended (each player's one after another),
// are rated from new accounts with the reference Glicko-2 computation and the rule of a match's
// result, and every player's rating, deviation, matches played and won must be what the server
// gave back.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/accounts/reference_glicko2.h"

namespace AccountsTest {

struct RatedRunCheck {
    std::vector<std::string> mismatches;  // empty: the server rated every match as the reference does
    std::size_t matches = 0, players = 0;
    double largestGap = 0;  // the largest difference of a rating or a deviation
};

// `tolerance`: in rating points. The server stops its volatility iteration at the paper's 1e-6,
// the reference bisects to the last bit; over a player's chain of a few dozen matches the two
// drift apart by some millionths of a point, while a match rated wrongly moves a player by tens.
inline RatedRunCheck CheckRatedRun(const nlohmann::json& report, double tolerance = 1e-3) {
    RatedRunCheck check;
    std::map<std::string, Reference> ratings;
    std::map<std::string, std::pair<long long, long long>> counts;  // played, won
    for (const auto& match : report.at("matches")) {
        std::vector<ReferenceSeat> seats;
        for (const auto& s : match.at("seats")) seats.push_back({s.at("account"), s.at("team"), s.at("left")});
        const std::optional<int> winner = match.at("winner").is_null() ? std::nullopt : std::optional<int>(match.at("winner").get<int>());
        for (const auto& [account, after] : ReferenceMatch(seats, winner, ratings)) ratings[account] = after;
        for (const ReferenceSeat& s : seats) {
            auto& [played, won] = counts[s.account];
            ++played;
            if (!s.left && winner == s.team) ++won;
        }
        ++check.matches;
    }
    const auto& players = report.at("players");
    for (const auto& [account, want] : ratings) {
        ++check.players;
        const std::string who = account.substr(0, 12) + "...";
        if (!players.contains(account)) {
            check.mismatches.push_back(who + ": no rating came back");
            continue;
        }
        const auto& got = players.at(account);
        const double gaps[2] = {std::abs(got.at("rating").get<double>() - want.r), std::abs(got.at("deviation").get<double>() - want.rd)};
        check.largestGap = std::max({check.largestGap, gaps[0], gaps[1]});
        if (gaps[0] > tolerance || gaps[1] > tolerance)
            check.mismatches.push_back(who + ": rating " + std::to_string(got.at("rating").get<double>()) + " deviation " +
                                       std::to_string(got.at("deviation").get<double>()) + ", the reference's " + std::to_string(want.r) + " " +
                                       std::to_string(want.rd));
        const auto [played, won] = counts[account];
        if (got.at("played").get<long long>() != played || got.at("won").get<long long>() != won)
            check.mismatches.push_back(who + ": played " + got.at("played").dump() + " won " + got.at("won").dump() + ", the matches' " +
                                       std::to_string(played) + " " + std::to_string(won));
    }
    return check;
}

}  // namespace AccountsTest
