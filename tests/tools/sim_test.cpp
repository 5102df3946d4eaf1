// The simulator: many matches of every kind end cleanly, and a seed gives the same trace.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "ai/expert/expert_brain.h"
#include "core/log.h"
#include "tools/sim/sim_runner.h"

namespace ZQ::Sim {
namespace {

// Runs whole batches of bot matches through SimRunner::Run and checks the totals and the JSON
// trace that come back. A Kind is one table setup; Options turns it into run options and also
// writes it to the global GameSetup, so it has to be called before the run it describes. One test
// sweeps a grid of setups for totals, two examine trace lines, and the last picks bots by name.
// Console logging is switched off around the runs and back on afterwards.
struct Kind {
    GameMode mode;
    DeckType deck;
    int seats;
    int sets;
    IronHandType ironHand;
};

// The full grid: 2 modes x 2 decks x 3 seat counts x 3 set counts = 36 kinds. The iron hand
// follows the set count, so best of 3 is played NotVisible while 1 and 5 are Visible.
std::vector<Kind> Kinds() {
    std::vector<Kind> kinds;
    for (GameMode m : {GameMode::Paulista, GameMode::Mineiro})
        for (DeckType d : {DeckType::Clean, DeckType::Dirty})
            for (int seats : {2, 4, 6})
                for (int sets : {1, 3, 5})
                    kinds.push_back({m, d, seats, sets, sets == 3 ? IronHandType::NotVisible : IronHandType::Visible});
    return kinds;
}

SimOptions Options(const Kind& k, long long matches, std::uint64_t seed) {
    SimOptions o;
    o.mode = k.mode;
    o.deck = k.deck;
    o.seats = k.seats;
    o.sets = k.sets;
    o.ironHand = k.ironHand;
    o.matches = matches;
    o.seed = seed;
    // The settings are process-wide, so the latest call wins: build the options for one kind, run
    // it, then build the next.
    GameSetup::GameMode = k.mode;
    GameSetup::RegisterSettings(k.seats, k.sets, k.deck, k.ironHand, TableType::Classic, false);
    return o;
}

TEST(SimulatorTest, EveryKindOfMatchRunsToItsEndWithoutErrors) {
    Core::Log::SetConsoleEnabled(false);
    SimStats all;
    for (const Kind& k : Kinds()) {
        const SimStats s = SimRunner::Run(Options(k, 8, 17), nullptr);
        EXPECT_EQ(s.matches, 8);
        EXPECT_EQ(s.stuck, 0) << ToString(k.mode) << ToString(k.deck) << k.seats << "x" << k.sets;
        EXPECT_EQ(s.errors, 0);
        // Each match must be won by one team: with 8 played, 5 wins for A leave 3 for B.
        EXPECT_EQ(s.winsA + s.winsB, 8);
        all.Add(s);
    }
    Core::Log::SetConsoleEnabled(true);
    // Across nearly three hundred matches every part of the game came up.
    EXPECT_GT(all.trucoAsks, 0);
    EXPECT_GT(all.acceptances, 0);
    EXPECT_GT(all.declines, 0);
    EXPECT_GT(all.raises, 0);
    EXPECT_GT(all.handsOf11Played + all.handsOf11Declined, 0);
    EXPECT_GT(all.ironHands, 0);
}

TEST(SimulatorTest, TheSameSeedGivesTheSameTraceWhateverTheThreads) {
    Core::Log::SetConsoleEnabled(false);
    const Kind k{GameMode::Mineiro, DeckType::Dirty, 4, 3, IronHandType::NotVisible};
    std::vector<std::string> one, again, threaded, other;
    SimOptions o = Options(k, 12, 99);
    SimRunner::Run(o, &one);
    SimRunner::Run(o, &again);
    o.threads = 3;
    SimRunner::Run(o, &threaded);
    o.threads = 1;
    o.seed = 100;
    SimRunner::Run(o, &other);
    Core::Log::SetConsoleEnabled(true);
    // Two empty traces would compare equal, so the checks below mean something only once there are
    // lines.
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(one, again);
    EXPECT_EQ(one, threaded);
    EXPECT_NE(one, other);
}

TEST(SimulatorTest, EachTraceLineDescribesItsTurnCompletely) {
    Core::Log::SetConsoleEnabled(false);
    std::vector<std::string> lines;
    SimRunner::Run(Options({GameMode::Paulista, DeckType::Clean, 6, 1, IronHandType::Visible}, 3, 5), &lines);
    Core::Log::SetConsoleEnabled(true);
    ASSERT_FALSE(lines.empty());
    int prevA = 0, prevB = 0;
    long long prevMatch = -1;
    for (const auto& line : lines) {
        auto j = nlohmann::json::parse(line);
        ASSERT_EQ(j["hands"].size(), 6u);
        // Nineteen different cards off one deck: three per seat and the vira.
        std::set<std::string> dealt{j["vira"].get<std::string>()};
        for (const auto& hand : j["hands"]) {
            EXPECT_EQ(hand.size(), 3u);
            for (const auto& card : hand) dealt.insert(card.get<std::string>());
        }
        EXPECT_EQ(dealt.size(), 19u);
        EXPECT_EQ(j["manilhas"].size(), 4u);
        // Scores run on from line to line within a match, so the baseline returns to 0-0 when the
        // match number changes. This relies on a match's lines being adjacent and in playing
        // order.
        if (j["match"].get<long long>() != prevMatch) {
            prevA = prevB = 0;
            prevMatch = j["match"];
        }
        // The stake went to the winner, and to nobody else.
        const int a = j["scoreA"], b = j["scoreB"], stake = j["stake"];
        // With 4-2 before the turn and a stake of 3, a win for A must read 7-2.
        if (j["winner"] == "A") {
            EXPECT_EQ(a - prevA, stake);
            EXPECT_EQ(b, prevB);
        } else {
            EXPECT_EQ(b - prevB, stake);
            EXPECT_EQ(a, prevA);
        }
        prevA = a;
        prevB = b;
        int cards = 0;
        // contains gives 0 or 1, so only actions that carry a card count. Six seats with three
        // cards allow 18 at most, and fewer when the hand ends early.
        for (const auto& action : j["actions"]) cards += action.contains("card");
        EXPECT_LE(cards, 18);
        EXPECT_LE(j["rounds"].size(), 3u);
    }
}

TEST(SimulatorTest, TheBotsOfATeamAreALevelACharacterOrAStyle) {
    struct Case {
        std::string text;
        bool read;
        std::string a, b;  // the summary's names of the two teams
    };
    for (const Case& c : {Case{"expert,normal", true, "Expert", "Normal"}, Case{"tiao,zefa", true, "tiao", "zefa"},
                          Case{"hothead,expert", true, "hothead", "Expert"}, Case{"nobody,normal", false, "", ""},
                          Case{"tiao", false, "", ""}, Case{"tiao,zefa,juca", false, "", ""}}) {
        SimOptions o;
        EXPECT_EQ(ReadBots(c.text, o), c.read) << c.text;
        // Refused text has no team names to compare.
        if (!c.read) continue;
        EXPECT_EQ(o.BotsName(0), c.a);
        EXPECT_EQ(o.BotsName(1), c.b);
    }
    Core::Log::SetConsoleEnabled(false);
    // Budget() hands out the shared setting itself; this copy lets the test put it back after the
    // run.
    const auto budget = Expert::ExpertBrain::Budget();
    Expert::ExpertBrain::Budget() = Expert::SearchBudget{300, 16, 40};
    SimOptions o = Options({GameMode::Mineiro, DeckType::Clean, 4, 1, IronHandType::Visible}, 6, 3);
    ASSERT_TRUE(ReadBots("tiao,zefa", o));
    const SimStats s = SimRunner::Run(o, nullptr);
    Expert::ExpertBrain::Budget() = budget;
    Core::Log::SetConsoleEnabled(true);
    EXPECT_EQ(s.stuck, 0);
    EXPECT_EQ(s.errors, 0);
    EXPECT_EQ(s.winsA + s.winsB, 6);
    const auto j = nlohmann::json::parse(s.Json(o));
    EXPECT_EQ(j["botsA"], "tiao");
    EXPECT_TRUE(j.contains("bluffRateB"));
    // The sum passes when either team has answered, so one of them may have none.
    EXPECT_GT(s.styles[0].answers + s.styles[1].answers, 0);
}

}  // namespace
}  // namespace ZQ::Sim
