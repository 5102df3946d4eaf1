// The ratings: Glicko-2 against a reference computation written here from Glickman's published
// description (itself checked on the paper's worked example), and how a match's result moves each
// seat: win, loss, leaving mid-match, teams of two and three, bots.
#include <gtest/gtest.h>

#include <vector>

#include "server/accounts/match_rating.h"
#include "server/accounts/reference_glicko2.h"

namespace AccountsTest {
namespace {

using namespace ZQ::Server::Accounts;

// Compares the server's rating code with a separate computation at three levels, each resting on
// the one before. The reference must first reproduce known figures; single games then go through
// both Glicko2::Update and the reference; whole matches go through RateMatch and ReferenceMatch
// from the same starting ratings. The match table says by hand who is rated and who gains, while
// the exact numbers come from the reference.
TEST(Glicko2Test, TheReferenceGivesThePapersWorkedExample) {
    Reference after = ReferenceGlicko2({1500, 200, 0.06}, {{1400, 30, 1}, {1550, 100, 0}, {1700, 300, 0}});
    EXPECT_NEAR(after.r, 1464.06, 0.01);
    EXPECT_NEAR(after.rd, 151.52, 0.01);
    EXPECT_NEAR(after.sigma, 0.05999, 0.00001);
}

// Update takes one opponent and one score, so the reference gets a period of a single game. The
// rows mix even and lopsided pairings: in the last, 2200 beats 1200 at a deviation of 340, where
// the expected score is already about 0.98 and little is left to gain.
TEST(Glicko2Test, OneGameAgreesWithTheReference) {
    const std::vector<std::pair<Reference, Game>> cases = {
        {{1500, 350, 0.06}, {1500, 350, 1}}, {{1500, 350, 0.06}, {1500, 350, 0}}, {{1820, 60, 0.05}, {1450, 200, 0}},
        {{1300, 120, 0.09}, {1900, 40, 1}},  {{1500, 30, 0.06}, {1510, 30, 1}},   {{2200, 250, 0.06}, {1200, 340, 1}},
    };
    for (const auto& [p, game] : cases) {
        Reference want = ReferenceGlicko2(p, {game});
        Glicko2Rating got = Glicko2::Update({p.r, p.rd, p.sigma}, {game.r, game.rd}, game.score);
        EXPECT_NEAR(got.rating, want.r, 1e-6) << p.r << " vs " << game.r;
        EXPECT_NEAR(got.deviation, want.rd, 1e-6);
        EXPECT_NEAR(got.volatility, want.sigma, 1e-7);
    }
}

// The key is one repeated letter, so the checks get back from an account to its table row with
// account[0].
std::string Key(char c) { return std::string(64, c); }

struct SeatSpec {
    char account;  // 0: a bot
    bool left;
};

// Seat s plays for team s % 2, and winner is a team, not a seat. Every letter used in seats needs
// an entry in current and want, since both are read with at(), which throws on a missing key.
struct RatingCase {
    const char* name;
    std::vector<SeatSpec> seats;
    std::optional<int> winner;
    std::map<char, Glicko2Rating> current;
    // For each account: rated, its expected score, the team mean it is reckoned from and the opponents' mean.
    struct Want {
        bool rated;
        // Read only for rated seats, and only for the direction of the change.
        double score;
    };
    std::map<char, Want> want;
};

TEST(MatchRatingTest, EachResultMovesEachSeatAsItShould) {
    const Glicko2Rating fresh;
    const Glicko2Rating strong{1800, 80, 0.06}, weak{1350, 120, 0.06}, mid{1550, 200, 0.07};
    // In "leaving loses even when the team won", a and c (seats 0 and 2) are the winning team 0; a
    // left and scores 0, c scores 1. In the teams of three, the bot in seat 3 belongs to team 1,
    // whose mean is taken over b and f alone: (1800 + 1550) / 2 = 1675.
    const std::vector<RatingCase> cases = {
        {"one against one, a win", {{'a', false}, {'b', false}}, 0, {{'a', fresh}, {'b', fresh}}, {{'a', {true, 1}}, {'b', {true, 0}}}},
        {"one against one, a loss", {{'a', false}, {'b', false}}, 1, {{'a', strong}, {'b', weak}}, {{'a', {true, 0}}, {'b', {true, 1}}}},
        {"the winner's opponent left", {{'a', false}, {'b', true}}, 0, {{'a', mid}, {'b', strong}}, {{'a', {true, 1}}, {'b', {true, 0}}}},
        {"leaving loses even when the team won",
         {{'a', true}, {'b', false}, {'c', false}, {'d', false}},
         0,
         {{'a', strong}, {'b', mid}, {'c', weak}, {'d', fresh}},
         {{'a', {true, 0}}, {'b', {true, 0}}, {'c', {true, 1}}, {'d', {true, 0}}}},
        {"teams of two",
         {{'a', false}, {'b', false}, {'c', false}, {'d', false}},
         1,
         {{'a', strong}, {'b', weak}, {'c', mid}, {'d', fresh}},
         {{'a', {true, 0}}, {'b', {true, 1}}, {'c', {true, 0}}, {'d', {true, 1}}}},
        {"teams of three with a bot",
         {{'a', false}, {'b', false}, {'c', false}, {0, false}, {'e', false}, {'f', false}},
         0,
         {{'a', weak}, {'b', strong}, {'c', mid}, {'e', fresh}, {'f', mid}},
         {{'a', {true, 1}}, {'b', {true, 0}}, {'c', {true, 1}}, {'e', {true, 1}}, {'f', {true, 0}}}},
        {"no winner: only the one who left is rated", {{'a', false}, {'b', true}}, std::nullopt, {{'a', mid}, {'b', mid}},
         {{'a', {false, 0}}, {'b', {true, 0}}}},
        {"against bots only: nobody is rated", {{'a', false}, {0, false}, {'c', false}, {0, false}}, 0, {{'a', mid}, {'c', weak}},
         {{'a', {false, 0}}, {'c', {false, 0}}}},
    };
    for (const RatingCase& c : cases) {
        RatedMatchResult result;
        result.seatCount = static_cast<int>(c.seats.size());
        result.winner = c.winner;
        std::map<std::string, Glicko2Rating> current;
        for (std::size_t s = 0; s < c.seats.size(); ++s) {
            // An empty account marks a bot, in the result and in the reference alike; a bot gets
            // no entry in current.
            std::string account = c.seats[s].account ? Key(c.seats[s].account) : "";
            result.seats.push_back({static_cast<int>(s), account, "", static_cast<int>(s % 2), c.seats[s].left});
            if (!account.empty()) current[account] = c.current.at(c.seats[s].account);
        }
        auto outcomes = RateMatch(result, current);
        std::vector<ReferenceSeat> seats;
        std::map<std::string, Reference> was;
        for (const RatedSeat& s : result.seats) {
            seats.push_back({s.account, s.team, s.leftMatch});
            if (!s.account.empty()) was[s.account] = {current[s.account].rating, current[s.account].deviation, current[s.account].volatility};
        }
        const auto reference = ReferenceMatch(seats, result.winner, was);
        for (const RatedSeat& s : result.seats) {
            if (s.account.empty()) continue;
            const auto& want = c.want.at(s.account[0]);
            const SeatOutcome& got = outcomes.at(s.account);
            ASSERT_EQ(got.rated, want.rated) << c.name << ", seat " << s.seat;
            const Glicko2Rating& before = current[s.account];
            if (!want.rated) {
                EXPECT_DOUBLE_EQ(got.after.rating, before.rating) << c.name;
                continue;
            }
            const Reference& expected = reference.at(s.account);
            EXPECT_NEAR(got.after.rating, expected.r, 1e-6) << c.name << ", seat " << s.seat;
            EXPECT_NEAR(got.after.deviation, expected.rd, 1e-6) << c.name << ", seat " << s.seat;
            EXPECT_NEAR(got.after.volatility, expected.sigma, 1e-7) << c.name << ", seat " << s.seat;
            // With a single game the change has the sign of the score minus the expected score,
            // which lies strictly between 0 and 1. So a win must raise the rating and a loss must
            // not, however uneven the teams.
            EXPECT_EQ(got.after.rating > before.rating, want.score == 1.0) << c.name << ", seat " << s.seat;
        }
    }
}

}  // namespace
}  // namespace AccountsTest
