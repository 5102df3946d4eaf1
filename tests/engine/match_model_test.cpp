// Round and turn decisions, set and match completion, and the team lookups.
#include <gtest/gtest.h>

#include "core/random.h"
#include "engine/dealer.h"
#include "engine/game_set.h"
#include "engine/match.h"
#include "engine/player.h"
#include "engine/rules.h"
#include "engine/team_controller.h"
#include "table_harness.h"

namespace ZQ {
namespace {

using R = RoundResult;

Card CardNamed(const std::string& name) { return Card::FromName(name); }

// A four-seat table whose dealer is handed round results directly.
struct FourSeats : ::testing::Test {
    // The table member is built before this body runs, so the seed is set after construction but
    // ahead of the deal in Start. The harness only queues the first NewRound on a delay, and these
    // tests never run the scheduler, so the rounds stay as each test sets them.
    FourSeats() : table(4, Testing::TableHarness::LoadSettings(GameMode::Paulista, DeckType::Dirty, 4)) {
        Core::Random::Seed(1);
        table.Start(1);  // deals the first turn and stops before its first round
    }
    Testing::TableHarness table;
};

TEST_F(FourSeats, WhenATurnIsDecidedAndWhoWinsIt) {
    // One row: the results of the rounds played, the matching round counter, and the expected
    // outcome. The winner is compared only when finished is true, so in an unfinished row it has
    // no effect.
    struct Case {
        std::vector<R> results;
        int rounds;
        bool finished;
        TeamsName winner;
    };
    // One win each after two rounds, or two draws, leaves the turn open, while a win and a draw in
    // either order settles it for the winner.
    const Case cases[] = {
        {{R::TeamA}, 1, false, TeamsName::A},
        {{R::TeamA, R::Draw}, 2, true, TeamsName::A},
        {{R::Draw, R::TeamB}, 2, true, TeamsName::B},
        {{R::TeamA, R::TeamA}, 2, true, TeamsName::A},
        {{R::TeamA, R::TeamB}, 2, false, TeamsName::A},
        {{R::Draw, R::Draw}, 2, false, TeamsName::None},
        {{R::TeamA, R::TeamB, R::Draw}, 3, true, TeamsName::A},  // the first round breaks the tie
        {{R::TeamB, R::TeamA, R::Draw}, 3, true, TeamsName::B},
        {{R::TeamA, R::TeamB, R::TeamB}, 3, true, TeamsName::B},
    };
    for (const auto& c : cases) {
        auto rounds = table.GetDealerRef().Rounds();
        // Every row reuses the same dealer, so results left by an earlier row have to be cleared
        // first. The vector is a copy, but its elements are pointers, so SetResult reaches the
        // dealer's own rounds.
        for (auto& r : rounds) r->SetResult(R::None);
        for (std::size_t i = 0; i < c.results.size(); ++i) rounds[i]->SetResult(c.results[i]);
        // The round counter is protected: a derived class may name it, and the member pointer it
        // gives reaches the table's own dealer (which is no Peek, so no downcast).
        struct Peek : Dealer {
            static int Dealer::*CurrentRound() { return &Peek::_currentRound; }
        };
        // Setting results directly does not advance the counter, so it is written by hand. It
        // counts from one: after two results it is 2, not the index 1.
        table.GetDealerRef().*Peek::CurrentRound() = c.rounds;
        EXPECT_EQ(table.GetDealerRef().TurnFinished(), c.finished) << c.results.size();
        if (c.finished) {
            EXPECT_EQ(table.GetDealerRef().WhoWonThisTurn(), c.winner);
        }
    }
}

TEST_F(FourSeats, ThreeDrawsGoToTheStartingSeatsTeam) {
    auto rounds = table.GetDealerRef().Rounds();
    for (auto& r : rounds) r->SetResult(R::Draw);
    // The expected team is worked out from the dealer's starting seat instead of being fixed, so
    // the test holds whichever seat starts.
    const TeamsName starter = table.GetTeamController().GetPlayerTeam(table.GetDealerRef().PlayerToStart());
    EXPECT_EQ(table.GetDealerRef().WhoWonThisTurn(), starter);
}

// Even seats are team A and odd seats team B, as the harness assigns them. Seats 0 and 2 therefore
// share a win, while 3 and 0 are on opposite teams and draw.
TEST_F(FourSeats, RoundResultsFromTheWinningSeats) {
    Dealer& d = table.GetDealerRef();
    EXPECT_EQ(d.GetRoundResult({1}), R::TeamB);
    EXPECT_EQ(d.GetRoundResult({2}), R::TeamA);
    EXPECT_EQ(d.GetRoundResult({0, 2}), R::TeamA);  // partners tied at the top win together
    EXPECT_EQ(d.GetRoundResult({3, 0}), R::Draw);
}

TEST(RoundTest, TheLatestOfTiedTopCardsIsListedFirst) {
    Rules rules;
    // The last argument turns fixed manilhas off, so the vira picks them: the rank after 7 in this
    // order is Q.
    rules.SetCardsPriority("4/5/6/7/Q/J/K/A/2/3", "D/S/H/C", false);
    Round round;
    round.NewRound(CardNamed("D7"));  // manilhas are the queens
    // The first argument is the position in the round's list, not the seat. Seat 1 inserted at 0
    // pushes seat 0 back, which gives the expected order 1, 0.
    round.InsertPlayerCard(0, RoundCard(0, CardNamed("S3")));
    round.InsertPlayerCard(0, RoundCard(1, CardNamed("H3")));  // equal rank goes in front
    round.InsertPlayerCard(2, RoundCard(2, CardNamed("D4")));
    EXPECT_EQ(round.WhoWonThisRound(rules), (std::vector<int>{1, 0}));
    // A queen is a manilha here, so it beats both threes and seat 3 wins alone.
    round.InsertPlayerCard(0, RoundCard(3, CardNamed("DQ")));
    EXPECT_EQ(round.WhoWonThisRound(rules), (std::vector<int>{3}));

    Round hidden;
    hidden.NewRound(CardNamed("D7"));
    // Two face-down cards tie, so both seats are listed as winners.
    hidden.InsertPlayerCard(0, RoundCard(0, Card::Hidden()));
    hidden.InsertPlayerCard(1, RoundCard(1, Card::Hidden()));
    EXPECT_EQ(hidden.WhoWonThisRound(rules).size(), 2u);
}

TEST(SetAndMatchTest, SetScoresAreTurnSumsAndTheExcessStays) {
    TeamController teams;
    teams.OnInitializeTeams();
    GameSettings settings(12, "Q/J/K/A/2/3", "Q/J/K/A/2/3", "D/S/H/C", false, {1, 3, 6, 9, 12});
    GameSet set;
    set.InitializeSet();
    // Eleven turns at the opening stake of 1 make 11, one short of the 12 needed. Each turn is
    // initialized with the teams before the score is added through them.
    for (int i = 0; i < 11; ++i) {
        set.NewTurn();
        set.CurrentTurn()->Initialize(teams, settings);
        teams.AddTeamScore(TeamsName::A);
    }
    EXPECT_FALSE(set.IsGameSetFinished(12));
    set.NewTurn();
    set.CurrentTurn()->Initialize(teams, settings);
    // Truco lifts this turn's stake from 1 to 3, so the total is 11 + 3 = 14 and is not cut back
    // to 12.
    set.CurrentTurn()->SetTruco();
    teams.AddTeamScore(TeamsName::A);
    EXPECT_EQ(set.Team_A_Score(), 14);
    EXPECT_TRUE(set.IsGameSetFinished(12));
    EXPECT_EQ(set.CurrentWinner(), TeamsName::A);
    // With no turns played the score is level, and a level score reads as team B.
    GameSet tie;
    EXPECT_EQ(tie.CurrentWinner(), TeamsName::B);
}

TEST(SetAndMatchTest, BestOfThreeNeedsTwoSetsForOneTeam) {
    Match m;
    m.Initialize(3);
    // Writes the scores straight into a set and marks it completed, so no turns need to be played.
    auto finish = [&](int set, int a, int b) {
        m.Sets()[set]->_teamAScore = a;
        m.Sets()[set]->_teamBScore = b;
        m.Sets()[set]->SetCompleted();
    };
    finish(0, 12, 4);
    EXPECT_FALSE(m.MatchIsCompleted());
    // One set each: two of the three are completed, but neither team has the majority yet.
    finish(1, 3, 12);
    EXPECT_FALSE(m.MatchIsCompleted());
    finish(2, 12, 11);
    EXPECT_TRUE(m.MatchIsCompleted());
    EXPECT_EQ(m.GetMatchWinner(), TeamsName::A);

    Match one;
    one.Initialize(1);
    one.Sets()[0]->_teamAScore = 5;
    one.Sets()[0]->_teamBScore = 12;
    one.Sets()[0]->SetCompleted();
    EXPECT_TRUE(one.MatchIsCompleted());
    EXPECT_EQ(one.GetMatchWinner(), TeamsName::B);
}

TEST(SetAndMatchTest, AMatchOfNoSetsIsPlayedAsOne) {
    for (int sets : {0, -1}) {
        Match m;
        m.Initialize(sets);
        m.NewSet(false);
        ASSERT_NE(m.CurrentSet(), nullptr) << sets;
        EXPECT_EQ(m.Sets().size(), 1u);
    }
}

TEST(TeamControllerTest, LookupsAndTheDefaultTeam) {
    TeamController teams;
    teams.OnInitializeTeams();
    Player p0, p1;
    p0.OnInitialize(0, TeamsName::A, nullptr);
    p1.OnInitialize(1, TeamsName::B, nullptr);
    // The first argument is the team index: 0 is team A and 1 is team B.
    teams.AddPlayerOnTeam(0, &p0);
    teams.AddPlayerOnTeam(1, &p1);
    teams.AddPlayerOnTeam(1, &p1);  // refused: already there
    EXPECT_EQ(teams.GetTeam(TeamsName::B).Players().size(), 1u);
    EXPECT_EQ(teams.GetPlayerTeam(1), TeamsName::B);
    EXPECT_EQ(teams.GetPlayerTeam(7), TeamsName::A);
    EXPECT_FALSE(teams.IsSameTeam(p0, p1));
    EXPECT_TRUE(teams.IsSameTeam(0, 5));  // an unknown seat reads as team A
}

}  // namespace
}  // namespace ZQ
