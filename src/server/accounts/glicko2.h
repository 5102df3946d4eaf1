// Glicko-2 (Glickman's rating system) for one rating period holding one game: a player's rating,
// deviation and volatility after a game of score 1 (won), 0 (lost) against an opponent of a given
// rating and deviation. The constants are the system's usual ones.
#pragma once

namespace ZQ::Server::Accounts {

struct Glicko2Rating {
    double rating = 1500.0;
    double deviation = 350.0;
    double volatility = 0.06;
};

struct Glicko2Opponent {
    double rating = 1500.0;
    double deviation = 350.0;
};

class Glicko2 {
public:
    static constexpr double TAU = 0.5;         // how much the volatility may change
    static constexpr double EPSILON = 1e-6;    // convergence of the volatility's iteration
    static constexpr double SCALE = 173.7178;  // Glicko to Glicko-2 scale

    // `player` after a game against `opponent` with `score` (1 won, 0 lost). `expectedFrom`, when
    // given, is the rating the game's expected score is computed from instead of the player's own
    // (a team's mean; the player's deviation and volatility are still its own).
    static Glicko2Rating Update(const Glicko2Rating& player, const Glicko2Opponent& opponent, double score,
                                const double* expectedFrom = nullptr);
};

}  // namespace ZQ::Server::Accounts
