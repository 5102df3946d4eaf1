// The simulated players of a rated run (quillo-sim --online --accounts N): N players, each with an
// account key of its own kept for the whole run, so each plays many rated matches. A match takes
// players that are in no other match at the moment, at random, so a player's matches follow one
// another as the server rates them. What each completed match was as its players saw it (who sat
// where, who left it, the winner) is kept in the order the matches ended; at the end every player's
// ratings are read back from the server, so the run can be checked against the same matches
// rated offline (the report's JSON).
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/sim/online_match_driver.h"

namespace Norvane::Multiplayer {
class AccountKey;
}

namespace ZQ::Sim {

class SimPlayers {
public:
    using KeyPtr = std::shared_ptr<const Norvane::Multiplayer::AccountKey>;

    SimPlayers(int count, std::string form);

    // `seats` players free now, drawn with the shared random source, marked busy; empty when
    // there are not enough free.
    std::vector<int> Take(int seats);
    KeyPtr KeyOf(int player) const { return _players.at(static_cast<std::size_t>(player)).key; }
    // The match of `players` (client i is players[i]) is over: kept when it completed, and its
    // players are free again.
    void Finish(const std::vector<int>& players, const OnlineMatchStats& stats);

    // Signs every player in (spread over the ports) and reads its rating of the run's form, waiting
    // up to `seconds` in all for the server to have stored each player's matches. The number of
    // players whose ratings came back counting every match of theirs.
    int ReadRatings(const std::string& host, const std::vector<int>& ports, double seconds);

    long long MatchesKept() const;
    int PlayersWithMatches() const;
    // {"form", "matches": [{"seats": [{"account", "team", "left"}], "winner"}], "players": {key: {"rating",
    // "deviation", "played", "won"}}}: the matches in the order they ended, the ratings as read.
    nlohmann::json Report() const;

private:
    struct Player {
        KeyPtr key;
        std::string publicKey;
        bool busy = false;
        long long matches = 0;  // completed matches kept
        std::optional<nlohmann::json> rating;
    };

    mutable std::mutex _mutex;
    std::string _form;
    std::vector<Player> _players;
    nlohmann::json _matches = nlohmann::json::array();
};

}  // namespace ZQ::Sim
