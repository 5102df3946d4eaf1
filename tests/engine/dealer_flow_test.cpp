// Whole matches on virtual time, and the turn and round flow of the dealer.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/log.h"
#include "core/random.h"
#include "table_harness.h"

namespace ZQ::Testing {
namespace {

// Which dealer event may follow which, for a match that runs without a hand of eleven question
// outstanding at its end. The hand-of-eleven and truco events may interleave as the rules allow.
const std::map<std::string, std::set<std::string>>& Grammar() {
    // Built once and returned by reference. GameEnd has no row because nothing may follow it;
    // since the lookup uses at, an event after GameEnd or one with an unlisted name throws and
    // fails the test.
    static const std::map<std::string, std::set<std::string>> next{
        {"NewTurn", {"NewRound", "PlayersAcceptedHandOf11", "PlayersRefusedHandOf11", "UpdateTurnValue"}},
        {"NewRound", {"PlayerStartMove"}},
        {"PlayerStartMove", {"PlayerEndsMove", "UpdateTurnValue", "PlayersAcceptedTruco", "PlayersRefusedTruco", "PlayersReset"}},
        {"PlayerEndsMove", {"PlayerStartMove", "UpdateRoundResult"}},
        {"UpdateRoundResult", {"EndRound", "PlayersReset"}},
        {"EndRound", {"NewRound"}},
        {"UpdateTurnValue", {"UpdateTurnValue", "PlayersAcceptedTruco", "PlayersAcceptedHandOf11", "PlayersRefusedTruco"}},
        {"PlayersAcceptedTruco", {"PlayerStartMove", "PlayerEndsMove", "PlayersReset", "UpdateTurnValue", "PlayersAcceptedTruco", "PlayersRefusedTruco"}},
        {"PlayersRefusedTruco", {"PlayersReset"}},
        {"PlayersAcceptedHandOf11", {"NewRound"}},
        {"PlayersRefusedHandOf11", {"PlayersReset"}},
        {"PlayersReset", {"UpdateScore", "EndSet", "GameEnd"}},
        {"UpdateScore", {"EndTurn"}},
        {"EndTurn", {"NewTurn"}},
        {"EndSet", {"NewTurn"}},
    };
    return next;
}

struct MatchCase {
    GameMode mode;
    DeckType deck;
    int seats;
    int sets;
};

class WholeMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WholeMatch, RunsToTheEndWithEventsInOrderAndPointsAsAwarded) {
    const MatchCase c = GetParam();
    Core::Log::SetConsoleEnabled(false);
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        Core::Random::Seed(seed * 7919 + c.seats);
        // Created before the table and anew for each seed, so errors during setup are counted and
        // those of an earlier match are not.
        Core::LogCapture log;
        TableHarness table(c.seats, TableHarness::LoadSettings(c.mode, c.deck, c.seats));
        table.Start(c.sets);
        table.RunUntilIdle();
        ASSERT_TRUE(table.Ended()) << "seed " << seed;
        EXPECT_EQ(log.Count(Core::LogLevel::Error), 0) << "seed " << seed;

        const auto& events = table.Events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "NewTurn");
        EXPECT_EQ(events.back(), "GameEnd");
        // Stopping one short keeps events[i + 1] in range and leaves out the last event, GameEnd,
        // which has no row in the grammar.
        for (std::size_t i = 0; i + 1 < events.size(); ++i) {
            const auto& allowed = Grammar().at(events[i]);
            EXPECT_TRUE(allowed.count(events[i + 1])) << events[i] << " then " << events[i + 1] << " at " << i;
        }

        // Every set's score is the sum of what its turns were awarded, and the match winner holds
        // more than half of the sets.
        const Match& match = table.GetDealerRef().GameMatch();
        int wonA = 0, wonB = 0;
        // The bound is the set being played at the end, not the number of sets, because later sets
        // need not have been played.
        for (int s = 0; s <= match.CurrentSetIndex(); ++s) {
            const auto& set = *match.Sets()[s];
            int a = 0, b = 0;
            for (const auto& t : set.Turns()) {
                a += t->TeamAScore();
                b += t->TeamBScore();
                EXPECT_TRUE(t->TeamAScore() == 0 || t->TeamBScore() == 0);
            }
            EXPECT_EQ(set.Team_A_Score(), a);
            EXPECT_EQ(set.Team_B_Score(), b);
            EXPECT_TRUE(set.IsSetCompleted());
            // Reaching the limit is enough and passing it is allowed, because the winning turn
            // pays its full stake: 11 plus 3 gives 14.
            EXPECT_GE(std::max(a, b), table.Settings().MaxSetPoints());
            (a > b ? wonA : wonB)++;
        }
        // Integer division makes this a majority: for 5 sets the winner needs more than 2, for 1
        // set more than 0.
        EXPECT_GT(std::max(wonA, wonB), c.sets / 2);
        EXPECT_EQ(match.GetMatchWinner(), wonA > wonB ? TeamsName::A : TeamsName::B);
    }
    Core::Log::SetConsoleEnabled(true);
}

// Two modes, two decks, three table sizes and three match lengths give 36 cases, each played with
// six seeds, or 216 matches.
std::vector<MatchCase> AllCases() {
    std::vector<MatchCase> cases;
    for (GameMode m : {GameMode::Paulista, GameMode::Mineiro})
        for (DeckType d : {DeckType::Clean, DeckType::Dirty})
            for (int seats : {2, 4, 6})
                for (int sets : {1, 3, 5}) cases.push_back({m, d, seats, sets});
    return cases;
}

// Test names have to be unique and free of spaces and punctuation, so the name is built from all
// four fields, ending for example in _4seats_3sets.
INSTANTIATE_TEST_SUITE_P(EveryForm, WholeMatch, ::testing::ValuesIn(AllCases()), [](const auto& param) {
    const MatchCase& c = param.param;
    return std::string(ToString(c.mode)) + ToString(c.deck) + "_" + std::to_string(c.seats) + "seats_" +
           std::to_string(c.sets) + "sets";
});

// Nobody folds or challenges, so rounds follow the cards alone.
void Quiet(TableHarness& table, int seats) {
    for (int i = 0; i < seats; ++i) {
        table.Bot(i)->askTruco = 0;
        table.Bot(i)->fold = 0;
        table.Bot(i)->hide = 0;
    }
}

TEST(DealerFlow, TurnsRotateFromTheSeatAfterTheRandomFirstChoice) {
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        Core::Random::Seed(seed);
        TableHarness table(2, TableHarness::LoadSettings(GameMode::Paulista, DeckType::Clean, 2));
        Quiet(table, 2);
        std::vector<int> starters;
        // Every turn ends with the reset, while the seat that started it is still on record.
        table.GetDealerRef().CallbackPlayersReset.Add([&] { starters.push_back(table.GetDealerRef().PlayerToStart()); });
        table.Start(1);
        table.RunUntilIdle();
        // Three turns give at least two handovers to compare; with fewer the loop below could pass
        // without checking much.
        ASSERT_GE(starters.size(), 3u);
        for (std::size_t i = 1; i < starters.size(); ++i) EXPECT_EQ(starters[i], 1 - starters[i - 1]);
    }
}

TEST(DealerFlow, HiddenCardsOnlyFromTheSecondRoundAndTheyRankLast) {
    Core::Random::Seed(42);
    TableHarness table(4, TableHarness::LoadSettings(GameMode::Mineiro, DeckType::Dirty, 4));
    // At 1 each bot hides whenever it may, so a round is either all face up or all face down.
    for (int i = 0; i < 4; ++i) table.Bot(i)->hide = 1.0f;
    std::vector<bool> canHideAtRound;
    int rounds = 0;
    table.GetDealerRef().CallbackUpdateRoundResult.Add([&](int index, Round& round, const std::vector<int>& winners) {
        ++rounds;
        // The index counts from 0, so the first round has to be all face up and the later ones
        // have hidden cards.
        const bool hidden = index > 0;
        bool sawHidden = false;
        // The round keeps its cards in rank order with the strongest in front, so once a hidden
        // card has been seen no real one may come after it.
        for (const auto& rc : round.RoundCards()) {
            if (rc.GetCard().IsHidden()) {
                sawHidden = true;
            } else {
                EXPECT_FALSE(sawHidden) << "a real card after a hidden one";
            }
        }
        EXPECT_EQ(sawHidden, hidden) << "round " << index;
        // A round where every card went down is a four-way tie of the hidden card.
        if (hidden) {
            EXPECT_EQ(winners.size(), 4u);
        }
    });
    table.Start(1);
    table.RunUntilIdle();
    EXPECT_TRUE(table.Ended());
    // Guards against a pass in which the callback, and the checks inside it, never ran.
    EXPECT_GT(rounds, 0);
}

TEST(DealerFlow, FourthSeatEndsTheRoundAndTurnsDecidedEarlyKeepTheirLastRoundUnplayed) {
    Core::Random::Seed(5);
    TableHarness table(4, TableHarness::LoadSettings(GameMode::Paulista, DeckType::Dirty, 4));
    Quiet(table, 4);
    std::vector<int> movesBeforeResult;
    int moves = 0;
    table.GetDealerRef().CallbackPlayerStartMove.Add([&](Player&) { ++moves; });
    table.GetDealerRef().CallbackUpdateRoundResult.Add([&](int, Round&, const std::vector<int>&) {
        movesBeforeResult.push_back(table.GetDealerRef().PlayersMovements());
        moves = 0;
    });
    int earlyTurns = 0;
    table.GetDealerRef().CallbackPlayersReset.Add([&] {
        auto& dealer = table.GetDealerRef();
        // The counter is the number of rounds started, so at 2 the turn was settled after two
        // rounds, and index 2 is the third round, which must still have no result.
        if (dealer.CurrentRoundIndex() == 2) {
            ++earlyTurns;
            EXPECT_EQ(dealer.Rounds()[2]->Result(), RoundResult::None);
        }
    });
    table.Start(1);
    table.RunUntilIdle();
    ASSERT_TRUE(table.Ended());
    for (int m : movesBeforeResult) EXPECT_EQ(m, 4);
    EXPECT_GT(earlyTurns, 0);
}

TEST(DealerFlow, RoundWinnerStartsTheNextRoundAndADrawGoesToTheLaterTiedCard) {
    Core::Random::Seed(11);
    TableHarness table(4, TableHarness::LoadSettings(GameMode::Paulista, DeckType::Dirty, 4));
    Quiet(table, 4);
    std::optional<int> expected;
    int checked = 0;
    table.GetDealerRef().CallbackUpdateRoundResult.Add([&](int, Round& round, const std::vector<int>& winners) {
        // The first listed winner played the latest of the top cards.
        int latest = -1;
        // Looks for the card of the first listed winner. If that seat had no card in the round,
        // latest stays -1 and the check in the next round fails.
        for (const auto& rc : round.RoundCards()) {
            if (rc.PlayerSeatId() == winners.front()) latest = rc.PlayerSeatId();
        }
        expected = latest;
    });
    table.GetDealerRef().CallbackNewRound.Add([&] {
        // The first round of a turn is skipped, because its opener follows the rotation and not
        // the last winner.
        if (table.GetDealerRef().CurrentRoundIndex() > 0 && expected) {
            EXPECT_EQ(table.GetDealerRef().CurrentPlayerTurn(), *expected);
            ++checked;
        }
        // Cleared even when unchecked, so the result that ended a turn can't leak into the next
        // one.
        expected.reset();
    });
    table.Start(3);
    table.RunUntilIdle();
    EXPECT_GT(checked, 10);
}

TEST(DealerFlow, ATurnThatEndsASetNeverEndsWithEndTurn) {
    Core::Random::Seed(3);
    TableHarness table(2, TableHarness::LoadSettings(GameMode::Paulista, DeckType::Clean, 2));
    table.Start(3);
    table.RunUntilIdle();
    ASSERT_TRUE(table.Ended());
    const auto& e = table.Events();
    for (std::size_t i = 0; i + 1 < e.size(); ++i) {
        // The event right after PlayersReset tells how the turn ended: EndSet or GameEnd when it
        // closed the set, otherwise UpdateScore.
        if (e[i] != "PlayersReset") continue;
        const bool setOver = e[i + 1] == "EndSet" || e[i + 1] == "GameEnd";
        if (!setOver) {
            EXPECT_EQ(e[i + 1], "UpdateScore");
        }
    }
    // The last set closes with GameEnd and not EndSet. A match that goes to its third set has two
    // EndSet events and a current index of 2.
    EXPECT_EQ(std::count(e.begin(), e.end(), "EndSet") + 1, table.GetDealerRef().GameMatch().CurrentSetIndex() + 1);
}

}  // namespace
}  // namespace ZQ::Testing
