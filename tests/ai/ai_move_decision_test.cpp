// The bot's move on real tables: each case lays a state, scripts the coins the decision should draw,
// and checks the card, the face-down flag, the truco ask, the bot's log line and that exactly the
// scripted coins were used. Then the iron hand, and the first-round no-hide rule over many random
// states.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ai/ai_decision_maker.h"
#include "ai_test_fixture.h"
#include "core/log.h"

namespace ZQ::Testing {
namespace {

using RR = RoundResult;

// One row of the table: a state to build, the coins to feed the decision, and the results to
// compare. TEST_P below turns each row into its own test with a fresh table, so rows do not depend
// on one another or on their order. The fields are filled by position, so reordering them here
// means reordering them in the rows too.
struct MoveCase {
    // Becomes the suffix of the test's name through the generator in INSTANTIATE_TEST_SUITE_P.
    // GoogleTest accepts letters, digits and underscores there and refuses duplicates, so a new
    // row needs a name of its own.
    const char* name;
    // Fields that a row leaves out keep the Scenario defaults: two seats, first round, clean deck,
    // bot in seat 0, no truco. Designated initialisers must follow the declaration order of
    // Scenario, so .hand comes before .table. Rules and selected are separate because the bots
    // read their threshold from the match option: FirstLeadStrongPairCleanThresholdPlaysSecond
    // plays dirty rules with a clean option.
    Scenario s;
    // Coins in the order the decision draws them; an empty list claims that it draws none. The
    // count is checked as well as the effect. SecondLeadNormalQuarterCoinShowsStrongest gives one
    // coin, with D7 worth 0.7 in the clean deck, while SecondLeadAboveThreeQuartersMayAsk gives
    // two, because the dirty deck lifts D7 to 11/14, about 0.786, and the ask then gets a coin as
    // well.
    std::vector<float> draws;
    // The true name of the chosen card, even when it goes down hidden:
    // SecondLeadNormalLowCoinHidesWeakest expects DQ together with hide true, not the face-down
    // card #0.
    std::string card;
    bool hide;
    // Can be true while the match is already on truco:
    // SecondLeadStrongOnTrucoNeverHidesNorDrawsForIt lays an ask by the other team and still
    // expects true.
    bool ask;
    // Compared letter by letter, so a change to the wording in the decision needs the same change
    // here. The chance in the text is the card's rank over the number of values in the deck: D7 is
    // rank 7 of 10 in the clean deck, hence 0.7.
    std::string log;  // the decision's last line in the bots' log
};

// Many rows come in pairs on both sides of a limit, which pins where the limit itself belongs.
// After a tie with D7 in hand, 0.9 asks and 0.91 does not; leading the second round with the same
// card, 0.2 hides and 0.25 shows. When a limit in the decision moves, its pair must move with it.
// SecondLeadStrongAfterWinHidesTheSecondCard shows that hiding outranks the choice of card: the
// log reports the strongest card as wanted, yet the hidden DQ is what gets played.
const std::vector<MoveCase> MOVE_CASES = {
    // The first round was tied.
    {"TieStrongestManilhaAlwaysAsks", {.round = 1, .hand = {"C4", "DQ"}, .results = {RR::Draw}}, {}, "C4", false, true,
     "First round was Tie, Player 0 chance to win is 1 / Ask truco? true"},
    {"TieSeventyAsksWhenDrawAtMostNinety", {.round = 1, .hand = {"D7", "DQ"}, .results = {RR::Draw}}, {0.9f}, "D7", false, true,
     "First round was Tie, Player 0 chance to win is 0.7 / Ask truco? true"},
    {"TieSeventyAboveNinetyDoesNotAsk", {.round = 2, .hand = {"D7"}, .results = {RR::Draw, RR::TeamB}}, {0.91f}, "D7", false, false,
     "First round was Tie, Player 0 chance to win is 0.7 / Ask truco? false"},
    {"TieSixtyAsksWhenDrawAtMostHalf", {.round = 1, .hand = {"DQ", "S3"}, .results = {RR::Draw}}, {0.5f}, "S3", false, true,
     "First round was Tie, Player 0 chance to win is 0.6 / Ask truco? true"},
    {"TieWeakHandNeverDraws", {.round = 1, .hand = {"S2", "DQ"}, .results = {RR::Draw}}, {}, "S2", false, false,
     "First round was Tie, Player 0 chance to win is 0.5 / Ask truco? false"},
    {"TieUnbeatableTableDropsTheAsk", {.round = 1, .hand = {"SA", "DQ"}, .table = {{1, "H7"}}, .results = {RR::Draw}}, {}, "SA", false, false,
     "First round was Tie, Player 0 chance to win is 0.8 / Ask truco? false"},
    {"TieEqualRankDoesNotBeatTheTable", {.round = 1, .hand = {"S3", "DQ"}, .table = {{1, "H3"}}, .results = {RR::Draw}}, {0.1f}, "S3", false, false,
     "First round was Tie, Player 0 chance to win is 0.6 / Ask truco? false"},

    // Leading the second round.
    {"SecondLeadStrongAfterLossPlaysStrongest", {.round = 1, .hand = {"DQ", "SA"}, .results = {RR::TeamB}}, {}, "SA", false, false,
     "I'm the fist to play, Second Round, has a manilha most valuable cards wait to use on last round and my team lost the first round, Use strongest card, Player 0"},
    {"SecondLeadStrongAfterWinHidesTheSecondCard", {.round = 1, .hand = {"SA", "DQ"}, .results = {RR::TeamA}}, {0.6f, 0.75f, 0.1f}, "DQ", true, true,
     "I'm the fist to play, Second Round, has a manilha most valuable cards wait to use on last round and my team won the first round, Player 0, hide card? true / Ask truco? true / Use strongest card true"},
    {"SecondLeadStrongAfterWinShowsStrongestOnLowCoin", {.round = 1, .hand = {"SA", "DQ"}, .results = {RR::TeamA}}, {0.5f, 0.76f, 0.49f}, "SA", false, false,
     "I'm the fist to play, Second Round, has a manilha most valuable cards wait to use on last round and my team won the first round, Player 0, hide card? false / Ask truco? false / Use strongest card true"},
    {"SecondLeadStrongAfterWinShowsSecondOnHighCoin", {.round = 1, .hand = {"SA", "DQ"}, .results = {RR::TeamA}}, {0.5f, 0.76f, 0.5f}, "DQ", false, false,
     "I'm the fist to play, Second Round, has a manilha most valuable cards wait to use on last round and my team won the first round, Player 0, hide card? false / Ask truco? false / Use strongest card false"},
    {"SecondLeadStrongOnTrucoNeverHidesNorDrawsForIt", {.round = 1, .hand = {"DQ", "SA"}, .results = {RR::TeamA}, .truco = true}, {0.2f, 0.9f}, "SA", false, true,
     "I'm the fist to play, Second Round, has a manilha most valuable cards wait to use on last round and my team won the first round, Player 0, hide card? false / Ask truco? true / Use strongest card false"},
    {"SecondLeadNormalAfterLossPlaysStrongest", {.round = 1, .hand = {"DQ", "D7"}, .results = {RR::TeamB}}, {}, "D7", false, false,
     "I'm the fist to play, Second Round, normal cards, my team lost first round, Use strongest card, Player 0"},
    {"SecondLeadNormalLowCoinHidesWeakest", {.round = 1, .hand = {"D7", "DQ"}, .results = {RR::TeamA}}, {0.2f}, "DQ", true, false,
     "I'm the fist to play, Second Round, normal cards, my team won first round, Use strongest card if not hiding, Player 0, ask truco? false / hide card true"},
    {"SecondLeadNormalQuarterCoinShowsStrongest", {.round = 1, .hand = {"D7", "DQ"}, .results = {RR::TeamA}}, {0.25f}, "D7", false, false,
     "I'm the fist to play, Second Round, normal cards, my team won first round, Use strongest card if not hiding, Player 0, ask truco? false / hide card false"},
    {"SecondLeadAboveThreeQuartersMayAsk", {.round = 1, .rules = DIRTY, .selected = DIRTY, .hand = {"DQ", "D7"}, .results = {RR::TeamA}}, {0.3f, 0.4f}, "D7", false, true,
     "I'm the fist to play, Second Round, normal cards, my team won first round, Use strongest card if not hiding, Player 0, ask truco? true / hide card false"},
    {"SecondLeadNormalOnTrucoPlaysStrongestShown", {.round = 1, .hand = {"DQ", "D7"}, .results = {RR::TeamA}, .truco = true}, {0.1f}, "D7", false, false,
     "I'm the fist to play, Second Round, normal cards, my team won first round, Use strongest card chance to win 80%, Player 0, Will Ask Truco"},

    // Leading the third round with the last card.
    {"ThirdLeadStrongAsksWithoutCoin", {.round = 2, .hand = {"SA"}, .results = {RR::TeamA, RR::TeamB}}, {}, "SA", false, true,
     "I'm the fist to play, Last Round, use the last card, Player 0, ask truco? true / hide card false"},
    {"ThirdLeadFairAsksOnThreeQuarterCoin", {.round = 2, .hand = {"S2"}, .results = {RR::TeamA, RR::TeamB}}, {0.75f}, "S2", false, true,
     "I'm the fist to play, Last Round, use the last card, Player 0, ask truco? true / hide card false"},
    {"ThirdLeadWeakHidesOnQuarterCoin", {.round = 2, .hand = {"HA"}, .results = {RR::TeamA, RR::TeamB}}, {0.25f}, "HA", true, false,
     "I'm the fist to play, Last Round, use the last card, Player 0, ask truco? false / hide card true"},
    {"ThirdLeadWeakShowsAboveQuarterCoin", {.round = 2, .hand = {"HA"}, .results = {RR::TeamA, RR::TeamB}}, {0.26f}, "HA", false, false,
     "I'm the fist to play, Last Round, use the last card, Player 0, ask truco? false / hide card false"},

    // Leading the first round.
    {"FirstLeadOneOnOneSeventyPlaysStrongest", {.hand = {"DQ", "D7", "S3"}}, {}, "D7", false, false,
     "I'm the fist to play at 1v1, Use strongest card, Player 0"},
    {"FirstLeadStrongPairCleanThresholdPlaysSecond", {.rules = DIRTY, .selected = CLEAN, .hand = {"D4", "SA", "S2"}}, {0.35f}, "S2", false, true,
     "I'm the fist to play at first Round, I have strongest card in hand and a strong second card, Player 0, 25% to ask truco? true"},
    {"FirstLeadStrongPairAboveCoinDoesNotAsk", {.rules = DIRTY, .selected = CLEAN, .hand = {"D4", "SA", "S2"}}, {0.36f}, "S2", false, false,
     "I'm the fist to play at first Round, I have strongest card in hand and a strong second card, Player 0, 25% to ask truco? false"},
    {"FirstLeadStrongSecondAtCleanThresholdIsStrong", {.hand = {"DQ", "S2", "SA"}}, {0.9f}, "S2", false, false,
     "I'm the fist to play at first Round, I have strongest card in hand and a strong second card, Player 0, 25% to ask truco? false"},
    {"FirstLeadEqualRanksKeepTheirHandOrder", {.hand = {"H3", "DQ", "S3"}}, {}, "H3", false, false,
     "I'm the fist to play at 1v1, Use strongest card, Player 0"},
    {"PartnerLeadsWeakestOfEqualRanksIsTheLaterCard", {.seats = 4, .bot = 2, .hand = {"DJ", "SA", "HJ"}, .table = {{1, "DQ"}, {0, "H7"}}}, {}, "HJ", false, false,
     "My team is winning, pick weakest card, Player 2, will hide card? false"},
    {"FirstLeadDirtyThresholdLowCoinPlaysStrongest", {.rules = DIRTY, .selected = DIRTY, .hand = {"D4", "SA", "S2"}}, {0.1f}, "SA", false, false,
     "I'm the fist to play at first Round, I'll choose my strongest or second strongest card, Player 0, use Strongest Card? true"},
    {"FirstLeadDirtyThresholdHighCoinPlaysSecond", {.rules = DIRTY, .selected = DIRTY, .hand = {"D4", "SA", "S2"}}, {0.11f}, "S2", false, false,
     "I'm the fist to play at first Round, I'll choose my strongest or second strongest card, Player 0, use Strongest Card? false"},
    {"FirstLeadTeamsSecondAtThresholdIsUsed", {.seats = 4, .hand = {"DQ", "S2", "D7"}}, {}, "S2", false, false,
     "I'm the fist to play at first Round 2v2 or 3v3, I have any other card with more than 50% chance to win, try to use it, Player 0, use second strongest true"},
    {"FirstLeadTeamsWeakSecondKeepsStrongest", {.seats = 6, .hand = {"DQ", "HA", "D7"}}, {}, "D7", false, false,
     "I'm the fist to play at first Round 2v2 or 3v3, I have any other card with more than 50% chance to win, try to use it, Player 0, use second strongest false"},

    // A partner holds the best card.
    {"PartnerSixtyFirstRoundGivesWeakest", {.seats = 4, .bot = 2, .hand = {"SA", "D7", "DJ"}, .table = {{1, "DQ"}, {0, "S3"}}}, {}, "DJ", false, false,
     "My team is winning, pick weakest card, Player 2, will hide card? false"},
    {"PartnerSixtyLastSeatSecondRoundHidesBelowPartner", {.seats = 4, .round = 1, .bot = 2, .hand = {"SA", "DK"}, .table = {{3, "DQ"}, {0, "S3"}, {1, "DJ"}}, .results = {RR::TeamA}}, {0.49f}, "DK", true, false,
     "My team is winning, pick weakest card, Player 2, will hide card? true"},
    {"PartnerSixtyLastSeatHalfCoinShows", {.seats = 4, .round = 1, .bot = 2, .hand = {"SA", "DK"}, .table = {{3, "DQ"}, {0, "S3"}, {1, "DJ"}}, .results = {RR::TeamA}}, {0.5f}, "DK", false, false,
     "My team is winning, pick weakest card, Player 2, will hide card? false"},
    {"PartnerSixtyWeakestAbovePartnerNeverHides", {.seats = 4, .round = 2, .bot = 2, .hand = {"SA"}, .table = {{3, "DQ"}, {0, "S3"}, {1, "DJ"}}, .results = {RR::TeamA, RR::TeamB}}, {}, "SA", false, false,
     "My team is winning, pick weakest card, Player 2, will hide card? false"},
    {"PartnerAfterLostFirstRoundIsOvertaken", {.seats = 4, .round = 1, .bot = 2, .hand = {"D7", "SA"}, .table = {{1, "DQ"}, {0, "S3"}}, .results = {RR::TeamB}}, {}, "SA", false, false,
     "Adversary won first round, Player 2 will be more cautelous and use the strongest card -- not last to discard --"},
    {"PartnerAtHalfIsTrustedAfterWin", {.seats = 4, .round = 1, .bot = 2, .hand = {"SA", "DK"}, .table = {{1, "DQ"}, {0, "S2"}}, .results = {RR::TeamA}}, {0.9f}, "DK", false, false,
     "My team is winning, pick weakest card, Player 2, will hide card? false"},
    {"PartnerWeakAfterWinGetsWeakestBetterCard", {.seats = 4, .round = 1, .bot = 2, .hand = {"SA", "D7"}, .table = {{1, "DQ"}, {0, "HA"}}, .results = {RR::TeamA}}, {}, "D7", false, true,
     "my team won first round, Player 2 will be be bolder and use the weakest card that is strongest then my team card -- Match is NOT on Truco --, chance to win: 0.8 / ask Truco? true -- not last to discard --"},
    {"PartnerWeakAfterWinOnTrucoGetsStrongest", {.seats = 4, .round = 1, .bot = 2, .hand = {"D7", "SA"}, .table = {{1, "DQ"}, {0, "HA"}}, .results = {RR::TeamA}, .truco = true}, {}, "SA", false, true,
     "my team won first round, Player 2 will be be bolder and use the strongest card -- Match is ON Truco --, chance to win: 0.8 / ask Truco? true -- not last to discard --"},
    {"PartnerWeakAfterWinHalfCoinDoesNotAsk", {.seats = 4, .round = 1, .bot = 2, .hand = {"S3", "D7"}, .table = {{1, "DQ"}, {0, "HA"}}, .results = {RR::TeamA}}, {0.5f}, "S3", false, false,
     "my team won first round, Player 2 will be be bolder and use the weakest card that is strongest then my team card -- Match is NOT on Truco --, chance to win: 0.7 / ask Truco? false -- not last to discard --"},
    {"PartnerWeakFirstRoundLowCoinOvertakes", {.seats = 4, .bot = 2, .hand = {"DQ", "SA", "S2"}, .table = {{1, "DJ"}, {0, "HA"}}}, {0.34f}, "SA", false, false,
     "it is first round, Player 2 partner has less then 50% chance of win, will use strongest card? true -- not last to discard --"},
    {"PartnerWeakFirstRoundHighCoinGivesWeakestOfHand", {.seats = 4, .bot = 2, .hand = {"DQ", "SA", "S2"}, .table = {{1, "DJ"}, {0, "HA"}}}, {0.35f}, "DQ", false, false,
     "it is first round, Player 2 partner has less then 50% chance of win, will use strongest card? false -- not last to discard --"},

    // Both teams' best cards tie.
    {"TiedTableFirstRoundStrongLeavesItTied", {.seats = 4, .bot = 2, .hand = {"SA", "S2", "DQ"}, .table = {{0, "S3"}, {1, "H3"}}}, {0.5f}, "DQ", false, true,
     "First Round is tied so let drawn so I can win the next round, Player 2 has 80% chance to win, ask truco? true"},
    {"TiedTableEqualRankIsNoBeater", {.seats = 4, .round = 1, .bot = 2, .hand = {"D3", "DQ"}, .table = {{0, "S3"}, {1, "H3"}}, .results = {RR::TeamA}}, {}, "DQ", false, false,
     "Round is tied, I lose to my oponnent then I use my weakest card, Player 2"},
    {"TiedTableStrongBeaterAsks", {.seats = 4, .round = 1, .bot = 2, .hand = {"D7", "SA"}, .table = {{0, "S3"}, {1, "H3"}}, .results = {RR::TeamA}}, {}, "SA", false, true,
     "Round is tied, I beat or tie with my oponent? then I use my strongest card, Player 2 has 80% chance of winning, will ask truco"},
    {"TiedTableFairBeaterAsksOnHalfCoin", {.seats = 4, .bot = 2, .hand = {"D7", "DQ", "DJ"}, .table = {{0, "S3"}, {1, "H3"}}}, {0.5f}, "D7", false, true,
     "Round is tied, I beat or tie with my oponent? then I use my strongest card, Player 2 has 15% chance ask truco? true"},

    // The other team holds the best card.
    {"LosingFirstRoundStrongPairPlaysSecond", {.hand = {"SA", "DQ", "D3"}, .table = {{1, "S2"}}}, {0.3f}, "D3", false, true,
     "My second card is D3 vs S2"},
    {"LosingFirstRoundSecondTiesIsEnough", {.hand = {"SA", "DQ", "D3"}, .table = {{1, "H3"}}}, {0.31f}, "D3", false, false,
     "My second card is D3 vs H3"},
    {"LosingFirstRoundLowCoinUsesStrongestBeater", {.hand = {"D7", "D3", "DQ"}, .table = {{1, "H3"}}}, {0.49f}, "D7", false, false,
     "My team is losing and it's not the first round, Player 0, use strongest card? true / ask truco? false"},
    {"LosingFirstRoundTieCardIsTheCheapBeater", {.hand = {"D7", "D3", "DQ"}, .table = {{1, "H3"}}}, {0.5f}, "D3", false, false,
     "My team is losing and it's not the first round, Player 0, use strongest card? false / ask truco? false"},
    {"LosingFirstRoundNoBeaterNeverHides", {.hand = {"DK", "DJ", "DQ"}, .table = {{1, "H3"}}}, {}, "DQ", false, false,
     "My team is losing and i cant beat the oponnent card, Player 0, hide card? false"},
    {"LosingAfterLostRoundTieIsNoBeater", {.round = 1, .hand = {"D3", "DQ"}, .table = {{1, "H3"}}, .results = {RR::TeamB}}, {0.6f}, "DQ", false, false,
     "My team is losing and i cant beat the oponnent card, Player 0, hide card? false"},
    {"LosingWithoutBeaterHidesOnLowCoin", {.round = 1, .hand = {"DK", "DQ"}, .table = {{1, "H3"}}, .results = {RR::TeamB}}, {0.49f}, "DQ", true, false,
     "My team is losing and i cant beat the oponnent card, Player 0, hide card? true"},
    {"LosingAfterWonRoundTieIsABeaterAndAsks", {.round = 1, .hand = {"DQ", "D3"}, .table = {{1, "H3"}}, .results = {RR::TeamA}}, {}, "D3", false, true,
     "My team is losing and it's not the first round, I'm the last one to discard, Player 0, will ask truco? true"},
    {"LosingLastSeatNoRoundWonQuarterCoinCountsGoodCards", {.round = 1, .hand = {"SA", "D7"}, .table = {{1, "S3"}}, .results = {RR::TeamB}}, {0.25f}, "D7", false, true,
     "My team is losing and it's not the first round, I'm the last one to discard, Player 0, will ask truco? true"},
    {"LosingLastSeatNoRoundWonLowCoinDoesNotAsk", {.round = 1, .hand = {"SA", "D7"}, .table = {{1, "S3"}}, .results = {RR::TeamB}}, {0.24f}, "D7", false, false,
     "My team is losing and it's not the first round, I'm the last one to discard, Player 0, will ask truco? false"},
    {"LosingNotLastTwoVeryStrongAsksWithoutCoin", {.seats = 4, .round = 1, .bot = 2, .hand = {"H7", "SA"}, .table = {{1, "S3"}}, .results = {RR::TeamA}}, {0.6f}, "SA", false, true,
     "My team is losing and it's not the first round, Player 2, use strongest card? false / ask truco? true"},
    {"LosingNotLastTwoFairAsksOnHalfCoin", {.seats = 4, .round = 1, .bot = 2, .hand = {"S3", "D7"}, .table = {{1, "H2"}}, .results = {RR::TeamA}}, {0.5f, 0.49f}, "D7", false, true,
     "My team is losing and it's not the first round, Player 2, use strongest card? true / ask truco? true"},
};

// Needs no set-up of its own. GoogleTest makes a new object for each row, and the test body holds
// the table and the log as locals, whose destructors put the global settings back even when an
// ASSERT leaves the body early.
class MoveDecision : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveDecision, PlaysTheCaseCardWithItsFlagsAndCoins) {
    const MoveCase& c = GetParam();
    // Must come before the coins. The constructor clears the random script, seeds the generator
    // and, for a later round, plays whole rounds to get there, so coins scripted earlier would be
    // lost before the decision ran. The destructor clears the script again, which keeps leftover
    // coins out of the next row.
    AITable table(c.s);
    // Turns debug lines on, since the bots' messages are read at that level, and starts to capture
    // after the table has been played to its round. The old debug setting comes back when the
    // object is destroyed.
    BotLog log;
    // Puts a sentinel behind the row's coins. One draw too many takes the sentinel and leaves
    // nothing; one too few leaves a real coin beside it; in both cases the remaining count is not
    // one. For the row with 0.6, 0.75 and 0.1 the script holds four values, and three draws bring
    // it down to one.
    ScriptedDraws coins(c.draws);
    // The bot is asked directly, so a row need not arrange for that seat to be next to play. The
    // seat number also fixes the team: seat 2 sits on team A with seat 0, and odd seats are the
    // other team.
    const AIMoveDecision d = AIDecisionMaker::MakeMoveDecision(table.Host(), table.Seat(c.s.bot));
    EXPECT_EQ(d.Card().Name(), c.card);
    EXPECT_EQ(d.HideCard(), c.hide);
    EXPECT_EQ(d.AskTruco(), c.ask);
    // One is taken off in the message because the sentinel is still part of the count.
    EXPECT_TRUE(ScriptedDraws::DrawsUsedExactly()) << "coins left: " << Core::Random::ScriptRemaining() - 1;
    const auto lines = log.Lines();
    // Has to end the test here, since calling back() on an empty vector is undefined behaviour and
    // EXPECT would carry on into it.
    ASSERT_FALSE(lines.empty());
    // Comparing the last line alone lets a decision log other lines on its way without breaking a
    // row.
    EXPECT_EQ(lines.back(), c.log);
}

// Without the lambda GoogleTest would number the rows 0, 1, 2 and so on, and a failure would not
// say which state it came from.
INSTANTIATE_TEST_SUITE_P(Cases, MoveDecision, ::testing::ValuesIn(MOVE_CASES),
                         [](const ::testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.name); });

// Lays the same state as the first row of MOVE_CASES, which expects a log line with debug on.
// Silence here therefore comes from the switch and not from a branch that has nothing to say.
TEST(MoveDecisionLog, MessagesAreNotWrittenWhenDebugTracesAreOff) {
    AITable table({.round = 1, .hand = {"C4", "DQ"}, .results = {RR::Draw}});
    // The debug switch is global to the process, so its value is kept and put back for the tests
    // that run later.
    const bool wasDebug = Core::Log::IsDebugBuild();
    Core::Log::SetDebugEnabled(false);
    // LogCapture is used bare, because BotLog would turn debug lines on again in its constructor.
    Core::LogCapture capture;
    const AIMoveDecision d = AIDecisionMaker::MakeMoveDecision(table.Host(), table.Seat(0));
    // Put back right after the decision and before the checks, while the capture stays open for
    // the count below.
    Core::Log::SetDebugEnabled(wasDebug);
    // Shows that the decision still runs to its end with messages off and picks the same card as
    // the matching row does with messages on.
    EXPECT_EQ(d.Card().Name(), "C4");
    EXPECT_EQ(capture.Count(Core::LogLevel::Debug), 0);
}

TEST(MoveDecisionIronHand, PlaysARandomCardShownWithoutTrucoAndNoCoin) {
    std::set<std::string> played;
    // The seeds are fixed, so the outcome repeats from run to run. Forty tables are plenty for
    // three cards: with an even pick, one given card would be missed with a chance of (2/3)^40,
    // roughly one in ten million.
    for (int seed = 1; seed <= 40; ++seed) {
        // Both teams on hand-of-eleven score with the blind iron hand.
        AITable table({.hand = {"C4", "H7", "SA"}, .ironHand = IronHandType::NotVisible, .bothOnHandOfEleven = true},
                      static_cast<std::uint64_t>(seed));
        // The iron hand is not set directly: the fixture adds a past turn that brings both teams
        // to the hand-of-eleven score, and the dealer has to conclude the rest from it. If that
        // stopped working, the bot would take its ordinary path and the checks below would test
        // the wrong thing.
        ASSERT_TRUE(table.GetDealer().IsIronHand());
        // DQ is rank 1 in the clean deck and the bot holds ranks 10, 9 and 8, so each of its cards
        // beats the table and a choice by strength would have no cause to vary with the seed.
        table.Put(1, C("DQ"));
        // An empty list leaves just the sentinel in the script. The exact-use check then also
        // demands that the random pick of a card does not consume a scripted value.
        ScriptedDraws coins({});
        const AIMoveDecision d = AIDecisionMaker::MakeMoveDecision(table.Host(), table.Seat(0));
        EXPECT_FALSE(d.HideCard());
        EXPECT_FALSE(d.AskTruco());
        EXPECT_TRUE(ScriptedDraws::DrawsUsedExactly());
        // The hand is read after the decision, so the card must still be in it: choosing a card
        // does not remove it.
        EXPECT_GE(table.Seat(0).Hand().IndexOf(d.Card()), 0) << d.Card().Name();
        played.insert(d.Card().Name());
    }
    // Strengths play no part: every card of the hand comes up.
    EXPECT_EQ(played, (std::set<std::string>{"C4", "H7", "SA"}));
}

// Over many random tables the bot always plays a card it holds, and never hides in the first round.
TEST(MoveDecisionProperty, NeverHidesInTheFirstRoundAndAlwaysPlaysAHeldCard) {
    // Twenty-four different cards, among them D7, SA, H7 and C4, which hold the four top ranks. A
    // trial needs at most eight of them: three in hand and, with six seats, five on the table.
    const std::vector<std::string> deck = {"D4", "S4", "H4", "C4", "D5", "S5", "D6", "H6", "D7", "S7", "H7", "C7",
                                           "DQ", "SQ", "HJ", "CJ", "DK", "CK", "DA", "SA", "H2", "C2", "D3", "S3"};
    const bool wasDebug = Core::Log::IsDebugBuild();
    // Thousands of decisions follow and none of their lines is read, so the messages are switched
    // off for the loop.
    Core::Log::SetDebugEnabled(false);
    int hiddenLater = 0;
    int decisions = 0;
    for (int seats : {2, 4, 6}) {
        for (DeckType rules : {CLEAN, DIRTY}) {
            for (int round = 0; round < 3; ++round) {
                // One table serves all 150 trials of a combination, so the rounds leading up to it
                // are played once. The seed is built from seats and round, which makes a failure
                // repeat: four seats in the third round give 900 + 4 + 2 = 906.
                AITable table({.seats = seats, .round = round, .rules = rules, .selected = rules}, 900 + seats + round);
                // The turn and the round are fetched once for all trials. That works because the
                // loop asks for decisions without playing a card, so the dealer stays in the same
                // round.
                auto turn = table.GetDealer().CurrentTurn();
                auto current = table.GetDealer().CurrentRound();
                for (int trial = 0; trial < 150; ++trial) {
                    std::vector<std::string> pool = deck;
                    for (std::size_t i = 0; i < pool.size(); ++i) {
                        // A Fisher-Yates shuffle: position i swaps with itself or a later one. The
                        // upper bound of Range is exclusive, so at i = 0 the offset runs from 0 to
                        // 23, and at i = 23 it can be nothing but 0, a swap with itself.
                        std::swap(pool[i], pool[i + Core::Random::Range(0, static_cast<int>(pool.size() - i))]);
                    }
                    const int bot = Core::Random::Range(0, seats);
                    // The hand shrinks by one card per round played: three, two, then one. It is
                    // cut from the front of the shuffled pool, and the table cards start at index
                    // 3, so no card is in both places.
                    std::vector<std::string> hand(pool.begin(), pool.begin() + (3 - round));
                    table.Seat(bot).DrawCards(Cards(hand));
                    // The trials share one round object, so the cards of the previous trial must
                    // go first, or Put would sort the new ones in among them.
                    current->_roundCards.clear();
                    // Stops at seats - 1 cards, which leaves the bot as a seat that has not played
                    // yet.
                    const int onTable = Core::Random::Range(0, seats);
                    for (int k = 0; k < onTable; ++k) {
                        // Fills the seats just before the bot, in playing order. With four seats,
                        // the bot in seat 1 and two cards, k = 0 gives (1 + 4 - 2) % 4 = 3 and k =
                        // 1 gives 0, so the bot is next. Adding seats keeps the sum from going
                        // negative.
                        const int seat = (bot + seats - onTable + k) % seats;
                        // The round test comes first, so the first round draws no value here and
                        // has no face-down card on its table, in line with the rule under test.
                        // Later about one card in five is face down.
                        const bool hidden = round > 0 && Core::Random::Value() < 0.2f;
                        table.Put(seat, hidden ? Card::Hidden() : C(pool[3 + k]));
                    }
                    const RR results[] = {RR::TeamA, RR::TeamB, RR::Draw};
                    // Fills the rounds before the current one and no more: nothing for the first
                    // round, one result for the second, two for the third. The pairs are drawn
                    // freely, so two wins for the same team also occur and must still lead to a
                    // held card.
                    for (int r = 0; r < round; ++r) turn->Rounds()[r]->SetResult(results[Core::Random::Range(0, 3)]);
                    // In about three trials of ten the match is on truco, whichever team the bot
                    // is on, so the branches for a raised match are reached too.
                    turn->_trucoState = Core::Random::Value() < 0.3f ? TrucoState::TeamA_Asked : TrucoState::None;

                    const AIMoveDecision d = AIDecisionMaker::MakeMoveDecision(table.Host(), table.Seat(bot));
                    ++decisions;
                    ASSERT_NE(std::find(hand.begin(), hand.end(), d.Card().Name()), hand.end())
                        << "played " << d.Card().Name() << " it does not hold";
                    // An ASSERT here ends the whole test at the first hidden card, so the message
                    // names one card instead of repeating for many trials.
                    if (round == 0) {
                        ASSERT_FALSE(d.HideCard()) << "hid " << d.Card().Name() << " in the first round";
                    }
                    // The bool adds 0 or 1. First-round trials contribute nothing, since a hide
                    // there has already ended the test.
                    hiddenLater += d.HideCard();
                }
            }
        }
    }
    Core::Log::SetDebugEnabled(wasDebug);
    // Two decks, three seat counts, three rounds and 150 trials make 2700; the count fails if an
    // edit to the loops skips part of them.
    EXPECT_EQ(decisions, 2 * 3 * 3 * 150);
    EXPECT_GT(hiddenLater, 0);  // the later rounds do hide, so the first-round check is not vacuous
}

}  // namespace
}  // namespace ZQ::Testing
