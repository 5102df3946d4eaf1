// Reading a history entry.
#include "lobby/account/match_summary.h"

#include <fmt/format.h>

namespace ZQ::Lobby {

using nlohmann::json;

namespace {

std::tm SystemLocal(std::time_t t) {
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

// Gives the fallback for a missing key, a null or a value that is not an integer, where json's own
// value() would throw on the wrong type.
int IntOf(const json& j, const char* key, int fallback = 0) { return j.contains(key) && j[key].is_number_integer() ? j[key].get<int>() : fallback; }

}  // namespace

MatchSummary SummariseMatch(const json& match, const std::string& botName, const std::function<std::tm(std::time_t)>& localTime) {
    MatchSummary s;
    if (!match.is_object()) return s;
    s.matchId = match.value("matchId", "");
    s.form = match.value("form", "");
    int ownSeat = IntOf(match, "ownSeat");
    // Seats alternate between the two teams, so parity gives the team: seat 3 is in team 1, like
    // seats 1 and 5.
    int ownTeam = ownSeat % 2;
    if (match.contains("players") && match["players"].is_array())
        for (const json& p : match["players"]) {
            if (!p.is_object()) continue;
            int seat = IntOf(p, "seat", -1);
            std::string name = p.value("bot", false) ? botName : p.value("nickname", "");
            // The player's own entry only supplies the left flag and is not listed among the
            // partners. An entry without a seat counts as -1, so it is not taken for the default
            // own seat 0.
            if (seat == ownSeat) s.left = p.value("left", false);
            else if (IntOf(p, "team") == ownTeam) s.partners.push_back(name);
            else s.opponents.push_back(name);
        }
    if (match.contains("sets") && match["sets"].is_array()) {
        const json& sets = match["sets"];
        // A set is a pair of points indexed by team; a malformed one counts as 0 for both sides.
        auto side = [&](const json& set, int team) { return set.is_array() && set.size() == 2 && set[team].is_number_integer() ? set[team].get<int>() : 0; };
        // For team 1 a single set [12, 8] gives 8 to 12. For team 0 the sets [12, 8], [5, 12],
        // [12, 10] give 2 to 1. A level set counts for neither side.
        if (sets.size() == 1) {
            s.own = side(sets[0], ownTeam);
            s.their = side(sets[0], 1 - ownTeam);
        } else {
            for (const json& set : sets) {
                if (side(set, ownTeam) > side(set, 1 - ownTeam)) ++s.own;
                else if (side(set, 1 - ownTeam) > side(set, ownTeam)) ++s.their;
            }
        }
    }
    // A player who left has not won, even if the team went on to win.
    s.won = !s.left && match.contains("winner") && match["winner"].is_number_integer() && match["winner"].get<int>() == ownTeam;
    auto ended = static_cast<std::time_t>((match.contains("endedMs") && match["endedMs"].is_number_integer() ? match["endedMs"].get<int64_t>() : 0) / 1000);
    std::tm t = localTime ? localTime(ended) : SystemLocal(ended);
    s.date = fmt::format("{:02}/{:02} {:02}:{:02}", t.tm_mday, t.tm_mon + 1, t.tm_hour, t.tm_min);
    return s;
}

}  // namespace ZQ::Lobby
