// Team means, the score of each seat and the Glicko-2 step for each account.
#include "server/accounts/match_rating.h"

namespace ZQ::Server::Accounts {

// Rates a match in two passes: the first averages rating and deviation over each team's accounts,
// the second takes each account through Glicko2::Update against the other team's means. Updates
// read only `current`, so the order of seats does not matter. `current` must hold every seated
// account, or at() throws, and a team must be 0 or 1 because it indexes `means`.
std::map<std::string, SeatOutcome> RateMatch(const RatedMatchResult& result, const std::map<std::string, Glicko2Rating>& current) {
    struct Mean {
        double rating = 0, deviation = 0;
        int count = 0;
    } means[2];
    for (const RatedSeat& s : result.seats) {
        if (s.account.empty()) continue;
        const Glicko2Rating& r = current.at(s.account);
        Mean& m = means[s.team];
        m.rating += r.rating;
        m.deviation += r.deviation;
        ++m.count;
    }
    for (Mean& m : means)
        if (m.count > 0) {
            m.rating /= m.count;
            m.deviation /= m.count;
        }
    const bool bothTeams = means[0].count > 0 && means[1].count > 0;
    std::map<std::string, SeatOutcome> out;
    for (const RatedSeat& s : result.seats) {
        if (s.account.empty()) continue;
        SeatOutcome& o = out[s.account];
        o.before = o.after = current.at(s.account);
        o.won = !s.leftMatch && result.winner && *result.winner == s.team;
        std::optional<double> score;
        if (s.leftMatch) score = 0.0;
        else if (result.winner) score = o.won ? 1.0 : 0.0;
        // An unrated seat keeps `after` equal to `before`, yet `won` is already set: beating a
        // team of bots gives won without rated.
        if (!bothTeams || !score) continue;
        const Mean& own = means[s.team];
        const Mean& other = means[1 - s.team];
        o.after = Glicko2::Update(o.before, {other.rating, other.deviation}, *score, &own.rating);
        o.rated = true;
    }
    return out;
}

}  // namespace ZQ::Server::Accounts
