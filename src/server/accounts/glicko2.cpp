// The steps of Glickman's description of Glicko-2, for a rating period of one game.
#include "server/accounts/glicko2.h"

#include <cmath>

namespace ZQ::Server::Accounts {

namespace {

constexpr double PI = 3.14159265358979323846;

double G(double phi) { return 1.0 / std::sqrt(1.0 + 3.0 * phi * phi / (PI * PI)); }
double E(double mu, double muJ, double phiJ) { return 1.0 / (1.0 + std::exp(-G(phiJ) * (mu - muJ))); }

// Step 5: the new volatility, by the Illinois variant of regula falsi.
double NewVolatility(double sigma, double phi, double v, double delta) {
    const double a = std::log(sigma * sigma);
    auto f = [&](double x) {
        double ex = std::exp(x);
        double d = phi * phi + v + ex;
        return ex * (delta * delta - phi * phi - v - ex) / (2.0 * d * d) - (x - a) / (Glicko2::TAU * Glicko2::TAU);
    };
    double A = a, B;
    if (delta * delta > phi * phi + v) {
        B = std::log(delta * delta - phi * phi - v);
    } else {
        int k = 1;
        while (f(a - k * Glicko2::TAU) < 0) ++k;
        B = a - k * Glicko2::TAU;
    }
    double fA = f(A), fB = f(B);
    for (int i = 0; i < 200 && std::fabs(B - A) > Glicko2::EPSILON; ++i) {
        double C = A + (A - B) * fA / (fB - fA);
        double fC = f(C);
        if (fC * fB <= 0) {
            A = B;
            fA = fB;
        } else {
            fA /= 2.0;
        }
        B = C;
        fB = fC;
    }
    return std::exp(A / 2.0);
}

}  // namespace

Glicko2Rating Glicko2::Update(const Glicko2Rating& player, const Glicko2Opponent& opponent, double score, const double* expectedFrom) {
    // Step 2: to the Glicko-2 scale.
    const double mu = (player.rating - 1500.0) / SCALE, phi = player.deviation / SCALE;
    const double muE = expectedFrom ? (*expectedFrom - 1500.0) / SCALE : mu;
    const double muJ = (opponent.rating - 1500.0) / SCALE, phiJ = opponent.deviation / SCALE;
    // Steps 3 and 4: the estimated variance and improvement.
    const double g = G(phiJ), e = E(muE, muJ, phiJ);
    const double v = 1.0 / (g * g * e * (1.0 - e));
    const double delta = v * g * (score - e);
    // Steps 5 to 7.
    const double sigma = NewVolatility(player.volatility, phi, v, delta);
    const double phiStar = std::sqrt(phi * phi + sigma * sigma);
    const double phiNew = 1.0 / std::sqrt(1.0 / (phiStar * phiStar) + 1.0 / v);
    const double muNew = mu + phiNew * phiNew * g * (score - e);
    // Step 8: back to the Glicko scale.
    return {SCALE * muNew + 1500.0, SCALE * phiNew, sigma};
}

}  // namespace ZQ::Server::Accounts
