// Glicko-2 written for the tests from Glickman's published description, step by step, with plain
// bisection for the volatility (slower than the server's iteration, and independent of it), and
// the rule by which a finished match moves its players: a player who left has lost, the others
// score the table's result (and are not rated without a winner); each player's change is reckoned
// from its team's mean rating against the other team's mean rating and deviation, with its own
// deviation and volatility; nobody is rated unless both teams hold an account.
#pragma once

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace AccountsTest {

struct Reference {
    double r = 1500, rd = 350, sigma = 0.06;
};
struct Game {
    double r, rd, score;
};

// One rating period holding `games`.
inline Reference ReferenceGlicko2(Reference p, const std::vector<Game>& games, double tau = 0.5) {
    const double S = 173.7178, PI = std::acos(-1.0);
    double mu = (p.r - 1500) / S, phi = p.rd / S;
    auto g = [&](double ph) { return 1 / std::sqrt(1 + 3 * ph * ph / (PI * PI)); };
    double vInv = 0, sum = 0;
    for (const Game& o : games) {
        double muJ = (o.r - 1500) / S, phiJ = o.rd / S;
        double e = 1 / (1 + std::exp(-g(phiJ) * (mu - muJ)));
        vInv += g(phiJ) * g(phiJ) * e * (1 - e);
        sum += g(phiJ) * (o.score - e);
    }
    double v = 1 / vInv, delta = v * sum, a = std::log(p.sigma * p.sigma);
    auto f = [&](double x) {
        double ex = std::exp(x);
        return ex * (delta * delta - phi * phi - v - ex) / (2 * std::pow(phi * phi + v + ex, 2)) - (x - a) / (tau * tau);
    };
    double lo = a - 20, hi = a + 20;  // f falls from positive to negative across the root
    for (int i = 0; i < 200; ++i) {
        double mid = (lo + hi) / 2;
        (f(mid) > 0 ? lo : hi) = mid;
    }
    double sigma = std::exp(lo / 2);
    double phiStar = std::sqrt(phi * phi + sigma * sigma);
    double phiNew = 1 / std::sqrt(1 / (phiStar * phiStar) + 1 / v);
    double muNew = mu + phiNew * phiNew * sum;
    return {S * muNew + 1500, S * phiNew, sigma};
}

struct ReferenceSeat {
    std::string account;  // empty: a bot's seat
    int team = 0;
    bool left = false;
};

// Every account's rating after the match (those the match does not rate keep theirs); `current`
// holds each account's rating before it (a missing one is new: 1500, 350, 0.06).
inline std::map<std::string, Reference> ReferenceMatch(const std::vector<ReferenceSeat>& seats, std::optional<int> winner,
                                                       const std::map<std::string, Reference>& current) {
    auto before = [&](const std::string& a) {
        auto it = current.find(a);
        return it == current.end() ? Reference{} : it->second;
    };
    double sum[2] = {0, 0}, dev[2] = {0, 0};
    int count[2] = {0, 0};
    for (const ReferenceSeat& s : seats)
        if (!s.account.empty()) {
            sum[s.team] += before(s.account).r;
            dev[s.team] += before(s.account).rd;
            ++count[s.team];
        }
    std::map<std::string, Reference> after;
    for (const ReferenceSeat& s : seats) {
        if (s.account.empty()) continue;
        const Reference own = before(s.account);
        after[s.account] = own;
        std::optional<double> score;
        if (s.left) score = 0;
        else if (winner) score = *winner == s.team ? 1 : 0;
        if (!score || count[0] == 0 || count[1] == 0) continue;
        const int other = 1 - s.team;
        const double ownMean = sum[s.team] / count[s.team];
        const Reference asMean = ReferenceGlicko2({ownMean, own.rd, own.sigma}, {{sum[other] / count[other], dev[other] / count[other], *score}});
        after[s.account] = {own.r + asMean.r - ownMean, asMean.rd, asMean.sigma};
    }
    return after;
}

}  // namespace AccountsTest
