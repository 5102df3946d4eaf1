// The bot's answer to a truco challenge on real tables: each case lays a state, scripts the coins the
// answer should draw, and checks the answer, the bot's last log line and that exactly the scripted
// coins were used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai_decision_maker.h"
#include "ai_test_fixture.h"

namespace ZQ::Testing {
namespace {

using RR = RoundResult;
// Short names for the three answers, which keep the rows below readable.
constexpr TrucoResponse DECLINE = TrucoResponse::Decline;
constexpr TrucoResponse ACCEPT = TrucoResponse::Accept;
constexpr TrucoResponse RAISE = TrucoResponse::Raise;

// Pairs a state and its coins with the one answer expected for them. Unlike a move, the answer is
// a single value, so accepting and raising are not separate flags here; the log line is what shows
// how the two were decided.
struct TrucoCase {
    const char* name;
    // Describes the moment of the challenge, so the hand holds what is left after the bot's own
    // card. OwnCardTwoFairLeftRaisesOnCoin has two cards in hand and S3 from seat 0 on the table,
    // three in all for a first round. No row sets truco: the answer is asked for directly, without
    // a challenge recorded in the turn.
    Scenario s;
    // Lists each coin drawn, including one that cannot change the answer.
    // TieSixtyDrawsBothCoinsThenDeclines gives 0.25 and 0.1: the first already refuses, the second
    // still comes up as a wish to raise, and the result is a decline. Dropping the second coin
    // from the row would make the exact-use check fail.
    std::vector<float> draws;
    // A raise needs acceptance as well: where the log reports accept false and ask true, as in
    // TiePartnerFaceDownCardPromisesNothing, the row expects DECLINE.
    TrucoResponse answer;
    // Three rows leave it empty, and for those the test demands that nothing at all is logged at
    // debug level, which is stricter than skipping the check.
    std::string log;  // the answer's last line in the bots' log; empty when the leaf says nothing
};

// Rows next to each other often differ in one thing, so they show what that thing decides. With S3
// as the team's best card, a coin of 0.35 declines and 0.36 accepts. Swap S3 for SA and the chance
// rises from 0.6 to 0.8, past the 75% band named in the log, so no coin is drawn. For SA the
// fixture lays DQ first and then puts SA before it, because the best card has to stand at the
// front.
const std::vector<TrucoCase> TRUCO_CASES = {
    // Every card played: only the table counts.
    {"EmptyHandAdversaryEightyDeclines", {.round = 2, .table = {{0, "DQ"}, {1, "SA"}}, .results = {RR::TeamA, RR::TeamB}}, {}, DECLINE,
     "Adversary has 75% or more chance to win, Player 0 DECLINE challenge"},
    {"EmptyHandMineEightyAccepts", {.round = 2, .table = {{1, "DQ"}, {0, "SA"}}, .results = {RR::TeamA, RR::TeamB}}, {}, ACCEPT,
     "My team has 75% or more chance to win, Player 0 Accept challenge"},
    {"EmptyHandMineSixtyDeclinesOnLowCoin", {.round = 2, .table = {{1, "DQ"}, {0, "S3"}}, .results = {RR::TeamA, RR::TeamB}}, {0.35f}, DECLINE,
     "My team has 60% or more chance to win, Player 0 decline challenge? true"},
    {"EmptyHandMineSixtyAcceptsAboveCoin", {.round = 2, .table = {{1, "DQ"}, {0, "S3"}}, .results = {RR::TeamA, RR::TeamB}}, {0.36f}, ACCEPT,
     "My team has 60% or more chance to win, Player 0 decline challenge? false"},
    {"EmptyHandMineWeakUsesWiderCoin", {.round = 2, .table = {{1, "DQ"}, {0, "S2"}}, .results = {RR::TeamA, RR::TeamB}}, {0.75f}, DECLINE,
     "My team has less then 60% chance to win, Player 0 decline challenge? true"},
    {"EmptyHandAdversaryWeakAcceptsOnCoin", {.round = 2, .table = {{0, "DQ"}, {1, "S2"}}, .results = {RR::TeamA, RR::TeamB}}, {0.75f}, ACCEPT,
     "Adversary has less then 60% chance to win, Player 0 accept challenge? true"},
    {"EmptyHandAdversarySeventyDeclinesAboveCoin", {.round = 2, .table = {{0, "DQ"}, {1, "D7"}}, .results = {RR::TeamA, RR::TeamB}}, {0.36f}, DECLINE,
     "Adversary has 60% or more chance to win, Player 0 accept challenge? false"},

    // The first round was tied.
    {"TieStrongRaisesOnCoin", {.round = 1, .hand = {"DQ", "SA"}, .results = {RR::Draw}}, {0.79f}, RAISE,
     "First round was Tie, Player 0, accept truco? true / Ask truco? true"},
    {"TieSeventyAcceptsWithoutRaise", {.round = 1, .hand = {"D7", "DQ"}, .results = {RR::Draw}}, {0.49f, 0.65f}, ACCEPT,
     "First round was Tie, Player 0, accept truco? true / Ask truco? false"},
    {"TieSixtyDrawsBothCoinsThenDeclines", {.round = 1, .hand = {"S3", "DQ"}, .results = {RR::Draw}}, {0.25f, 0.1f}, DECLINE,
     "First round was Tie, Player 0, accept truco? false / Ask truco? true"},
    {"TieWeakDeclinesWithoutCoin", {.round = 1, .hand = {"S2", "DQ"}, .results = {RR::Draw}}, {}, DECLINE,
     "First round was Tie, Player 0, accept truco? false / Ask truco? false"},
    {"TieUnbeatableTableDeclines", {.round = 1, .hand = {"SA", "DQ"}, .table = {{1, "H7"}}, .results = {RR::Draw}}, {0.1f}, DECLINE,
     "First round was Tie, Player 0 do not beat other team, DECLINE challenge"},
    {"TieEqualRankStandsUpToTheTable", {.round = 1, .hand = {"S3", "DQ"}, .table = {{1, "H3"}}, .results = {RR::Draw}}, {0.2f, 0.9f}, ACCEPT,
     "First round was Tie, Player 0, accept truco? true / Ask truco? false"},
    {"TiePartnerFaceDownCardPromisesNothing", {.seats = 4, .round = 1, .bot = 2, .hand = {"SA", "DQ"}, .table = {{0, "#0"}}, .results = {RR::Draw}}, {0.5f}, DECLINE,
     "First round was Tie, Player 2, accept truco? false / Ask truco? true"},
    {"TiePartnerShownCardKeepsAccept", {.seats = 4, .round = 1, .bot = 2, .hand = {"SA", "DQ"}, .table = {{0, "DK"}}, .results = {RR::Draw}}, {0.9f}, ACCEPT,
     "First round was Tie, Player 2, accept truco? true / Ask truco? false"},
    {"TieOwnShownCardRedrawsBoth", {.round = 1, .hand = {"DQ"}, .table = {{0, "DK"}}, .results = {RR::Draw}}, {0.79f, 0.5f}, ACCEPT,
     "First round was Tie, Player 0, accept truco? true / Ask truco? false"},
    {"TieOwnFaceDownCardDoesNotRedraw", {.round = 1, .hand = {"DQ"}, .table = {{0, "#0"}}, .results = {RR::Draw}}, {}, DECLINE,
     "First round was Tie, Player 0, accept truco? false / Ask truco? false"},

    // The bot has not played in this round.
    {"SecondRoundLostFirstDeclinesWhateverItHolds", {.round = 1, .hand = {"C4", "H7"}, .results = {RR::TeamB}}, {}, DECLINE,
     "First to Play, have no good cards, Player 0, Decline truco"},
    {"SecondRoundWonTwoVeryStrongRaises", {.round = 1, .hand = {"C4", "H7"}, .results = {RR::TeamA}}, {}, RAISE,
     "First to Play, have good cards, Player 0, Accept truco / Raise truco? true"},
    {"SecondRoundWonTwoFairAcceptsOnHalfCoin", {.round = 1, .hand = {"D7", "S3"}, .results = {RR::TeamA}}, {0.5f}, ACCEPT,
     "First to Play, have good cards, Player 0, Accept truco / Raise truco? false"},
    {"SecondRoundWonOneFairDeclines", {.round = 1, .hand = {"D7", "S2"}, .results = {RR::TeamA}}, {}, DECLINE,
     "First to Play, have no good cards, Player 0, Decline truco"},
    {"FirstRoundTwoAboveThreeQuartersRaises", {.hand = {"DQ", "H7", "SA"}}, {}, RAISE,
     "First to Play, Player 0 has at least 2 strongest cards, Raise Truco challenge"},
    {"FirstRoundOneVeryStrongAccepts", {.hand = {"SA", "DQ", "DJ"}}, {}, ACCEPT,
     "First to Play, Player 0 has at least 1 strongest cards, Accept Truco challenge"},
    {"FirstRoundOneAboveThreeQuartersIsNotTwo", {.rules = DIRTY, .hand = {"D7", "S3", "DQ"}}, {}, ACCEPT,
     "First to Play, Player 0 has at least 2 acceptable cards, Accept Truco challenge"},
    {"FirstRoundTwoAtHalfAccepts", {.hand = {"S2", "S3", "DQ"}}, {}, ACCEPT,
     "First to Play, Player 0 has at least 2 acceptable cards, Accept Truco challenge"},
    {"FirstRoundNothingDeclines", {.hand = {"S2", "DK", "DQ"}}, {}, DECLINE,
     "First to Play, Player 0 has nothing, Decline Truco challenge"},

    // The bot's own card is the best on the table.
    {"OwnCardFirstRoundBelowSixtyDeclines", {.seats = 4, .hand = {"SA", "H7"}, .table = {{1, "DQ"}, {0, "S2"}}}, {}, DECLINE, ""},
    {"OwnCardTwoFairLeftRaisesOnCoin", {.seats = 4, .hand = {"D7", "C3"}, .table = {{1, "DQ"}, {0, "S3"}}}, {0.49f}, RAISE,
     "Player 0 already discard and has 2 acceptable cards, Raise truco? true"},
    {"OwnCardOneFairLeftDeclinesOnHalfCoin", {.seats = 4, .hand = {"D7", "DQ"}, .table = {{1, "DQ"}, {0, "S3"}}}, {0.5f}, DECLINE,
     "Player 0 already discard and has used a acceptable cards, accept truco? false"},
    {"OwnCardNothingLeftDeclines", {.seats = 4, .hand = {"DK", "DQ"}, .table = {{1, "DQ"}, {0, "S3"}}}, {}, DECLINE, ""},
    {"OwnCardVeryStrongLeftRaisesOnCoin", {.seats = 4, .hand = {"SA", "DQ"}, .table = {{1, "DQ"}, {0, "S3"}}}, {0.74f}, RAISE,
     "Player 0 already discard and has used a acceptable cards, Raise truco? true"},
    {"OwnCardAfterLostFirstRoundDeclines", {.seats = 4, .round = 1, .hand = {"SA"}, .table = {{1, "DQ"}, {0, "H7"}}, .results = {RR::TeamB}}, {}, DECLINE, ""},
    {"OwnStrongCardAfterWonRoundDeclinesOnHalfCoin", {.seats = 4, .round = 1, .hand = {"SA"}, .table = {{1, "DQ"}, {0, "H7"}}, .results = {RR::TeamA}}, {0.5f}, DECLINE,
     "Player 0 already discard, accept truco? false"},
    {"OwnFairCardAfterWonRoundGoesToTheTeamsBands", {.seats = 4, .round = 1, .hand = {"DQ"}, .table = {{1, "DQ"}, {0, "D7"}}, .results = {RR::TeamA}}, {0.49f, 0.64f}, RAISE,
     "my team won first round, Player 0, Accept truco true / Ask truco? true"},

    // Both teams' best cards tie.
    {"TiedFirstRoundStrongRaisesOnQuarterCoin", {.seats = 4, .bot = 2, .hand = {"SA", "DQ", "DJ"}, .table = {{0, "S3"}, {1, "H3"}}}, {0.24f}, RAISE,
     "First Round is tied so let drawn so I can win the next round, Player 2 has 80% chance to win, Raise truco? true"},
    {"TiedEqualRankDeclines", {.seats = 4, .round = 1, .bot = 2, .hand = {"D3", "DQ"}, .table = {{0, "S3"}, {1, "H3"}}, .results = {RR::TeamA}}, {}, DECLINE,
     "Round is tied, I lose to my oponnent, Player 2, Decline truco"},
    {"TiedStrongBeaterRaises", {.seats = 4, .round = 1, .bot = 2, .hand = {"SA", "DQ"}, .table = {{0, "S3"}, {1, "H3"}}, .results = {RR::TeamA}}, {}, RAISE,
     "Round is tied, I beat my oponent? Player 2 has 80% chance of winning, will Raise truco"},
    {"TiedFairBeaterAcceptsAtCoinBoundary", {.seats = 4, .round = 1, .bot = 2, .hand = {"D7", "DQ"}, .table = {{0, "S3"}, {1, "H3"}}, .results = {RR::TeamA}}, {0.15f}, ACCEPT,
     "Round is tied, I beat my oponent? Player 2 has 15% chance ask truco? false"},

    // The other team holds the best card.
    {"LosingFirstRoundStrongPairRaisesOnLowCoin", {.hand = {"SA", "DQ", "D3"}, .table = {{1, "S2"}}}, {0.09f}, RAISE,
     "My second card is D3 vs S2"},
    {"ThirdRoundLastAfterWonRoundRaisesOnCoin", {.round = 2, .hand = {"SA"}, .table = {{1, "S3"}}, .results = {RR::TeamA, RR::TeamB}}, {0.89f}, RAISE,
     "My team is losing and it's not the first round, I'm the last one to discard and I beat or tie, Player 0, will Raise truco? true, Accept truco"},
    {"ThirdRoundLastAfterWonRoundAcceptsAboveCoin", {.round = 2, .hand = {"SA"}, .table = {{1, "S3"}}, .results = {RR::TeamA, RR::TeamB}}, {0.9f}, ACCEPT,
     "My team is losing and it's not the first round, I'm the last one to discard and I beat or tie, Player 0, will Raise truco? false, Accept truco"},
    {"LastSeatNoRoundWonHighCoinCountsStrongCards", {.round = 1, .hand = {"SA", "H7"}, .table = {{1, "S3"}}, .results = {RR::TeamB}}, {0.51f}, RAISE,
     "My team is losing and it's not the first round, I'm the last one to discard and I beat or tie, Player 0, will Raise truco? true, Accept truco"},
    {"LastSeatNoRoundWonHalfCoinAccepts", {.round = 1, .hand = {"SA", "H7"}, .table = {{1, "S3"}}, .results = {RR::TeamB}}, {0.5f}, ACCEPT,
     "My team is losing and it's not the first round, I'm the last one to discard and I beat or tie, Player 0, will Raise truco? false, Accept truco"},
    {"NotLastNoRoundWonDeclinesWithTwoCards", {.seats = 4, .round = 1, .bot = 2, .hand = {"SA", "H7"}, .table = {{1, "S3"}}, .results = {RR::TeamB}}, {}, DECLINE,
     "My team is losing and it's not the first round, Player 2, Decline truco"},
    {"NotLastRoundWonTwoVeryStrongRaises", {.seats = 4, .round = 1, .bot = 2, .hand = {"SA", "H7"}, .table = {{1, "S3"}}, .results = {RR::TeamA}}, {}, RAISE,
     "My team is losing and it's not the first round, Player 2, Accept truco / Raise truco? true"},
    {"NotLastRoundWonTwoFairAcceptsOnHalfCoin", {.seats = 4, .round = 1, .bot = 2, .hand = {"D7", "S3"}, .table = {{1, "S2"}}, .results = {RR::TeamA}}, {0.5f}, ACCEPT,
     "My team is losing and it's not the first round, Player 2, Accept truco / Raise truco? false"},
    {"NoBeaterWeakHandDeclinesWithoutCoin", {.hand = {"DK", "DJ", "DQ"}, .table = {{1, "H3"}}}, {}, DECLINE,
     "My team is losing and i cant beat the oponnent card, Player 0, accept truco? false"},
    {"NoBeaterThreeStrongRaises", {.rules = DIRTY, .hand = {"D7", "SA", "H7"}, .table = {{1, "C4"}}}, {}, RAISE,
     "My team is losing and i cant beat the oponnent card this round, but i have good cards, Player 0, Raise truco"},
    {"NoBeaterTwoVeryStrongAccepts", {.rules = DIRTY, .hand = {"DQ", "SA", "H7"}, .table = {{1, "C4"}}}, {}, ACCEPT,
     "My team is losing and i cant beat the oponnent card, Player 0, accept truco? true"},
    {"NoBeaterThreeFairAcceptsOnCoin", {.hand = {"D7", "S3", "C3"}, .table = {{1, "C4"}}}, {0.74f}, ACCEPT,
     "My team is losing and i cant beat the oponnent card, Player 0, accept truco? true"},
    {"NoBeaterThreeFairDeclinesAboveCoin", {.hand = {"D7", "S3", "C3"}, .table = {{1, "C4"}}}, {0.75f}, DECLINE,
     "My team is losing and i cant beat the oponnent card, Player 0, accept truco? false"},

    // A partner holds the best card.
    {"PartnerEightyFirstRoundRaises", {.seats = 4, .bot = 2, .hand = {"DQ", "H7", "DJ"}, .table = {{1, "DQ"}, {0, "SA"}}}, {}, RAISE,
     "Player 2 has at least 1 strongest cards, raise Truco challenge"},
    {"PartnerSeventyWithStrongerCardAccepts", {.seats = 4, .bot = 2, .hand = {"SA", "DQ", "DJ"}, .table = {{1, "DQ"}, {0, "D7"}}}, {}, ACCEPT,
     "Player 2 has at least 1 strongest cards, accept Truco challenge"},
    {"PartnerSeventyEqualCardIsOnlyAcceptable", {.seats = 4, .bot = 2, .hand = {"D7", "DQ", "DJ"}, .table = {{1, "DQ"}, {0, "D7"}}}, {}, ACCEPT,
     "Player 2 has at least 1 acceptable cards, Accept Truco challenge"},
    {"PartnerHalfWeakHandDeclines", {.seats = 4, .bot = 2, .hand = {"DK", "DQ", "DJ"}, .table = {{1, "DQ"}, {0, "S2"}}}, {}, DECLINE,
     "Player 2 has nothing, Decline Truco challenge"},
    {"PartnerAfterLostFirstRoundNeedsTwoAboveSixty", {.seats = 4, .round = 1, .bot = 2, .hand = {"D7", "S3"}, .table = {{1, "DQ"}, {0, "SA"}}, .results = {RR::TeamB}}, {}, DECLINE,
     "Adversary won first round, Player 2 has 1 with more than 60% chance of win, if 2 then Accept, otherwise Decline"},
    {"PartnerEightyAfterWonRoundAcceptsAtRaiseBoundary", {.seats = 4, .round = 1, .bot = 2, .hand = {"DQ", "DJ"}, .table = {{1, "DQ"}, {0, "SA"}}, .results = {RR::TeamA}}, {0.8f}, ACCEPT,
     "my team won first round, Player 2, Accept truco true / Ask truco? false"},
    {"PartnerWeakAfterWonRoundDeclinesWithoutCoin", {.seats = 4, .round = 1, .bot = 2, .hand = {"DQ", "DJ"}, .table = {{1, "DQ"}, {0, "HA"}}, .results = {RR::TeamA}}, {}, DECLINE,
     "my team won first round, Player 2, Accept truco false / Ask truco? false"},
    {"PartnerSixtyAfterWonRoundRaisesOnLowCoins", {.seats = 4, .round = 1, .bot = 2, .hand = {"DQ"}, .table = {{1, "DQ"}, {0, "S3"}}, .results = {RR::TeamA}}, {0.24f, 0.14f}, RAISE,
     "my team won first round, Player 2, Accept truco true / Ask truco? true"},
};

// Carries no state between rows; each test builds its table, log and coins anew inside the body.
class TrucoDecision : public ::testing::TestWithParam<TrucoCase> {};

// Follows the same steps as the move test: build the state, open the log, script the coins, ask
// once, then compare. Nothing between the scripting and the call may draw a random value, or the
// coins would reach the wrong question.
TEST_P(TrucoDecision, AnswersTheCaseWithItsCoins) {
    const TrucoCase& c = GetParam();
    // Built first because its constructor clears the script and may play rounds to reach the
    // wanted one; coins scripted before it would be wiped.
    AITable table(c.s);
    // Opened after the table is ready. Some rows demand an empty log, so a line written while the
    // rounds were being played must not be counted against the answer.
    BotLog log;
    // Adds the sentinel that the exact-use check relies on. For the two coins 0.49 and 0.65 the
    // script holds three values, and the check passes when two are gone and one remains.
    ScriptedDraws coins(c.draws);
    // Asks the seat named in the row. In most partner rows that is seat 2, whose team mate is seat
    // 0, so a card laid for seat 0 counts as the partner's and one for seat 1 as the other team's.
    const TrucoResponse answer = AIDecisionMaker::MakeTrucoChallengeDecision(table.Host(), table.Seat(c.s.bot));
    // The casts make a failure print plain numbers, since GoogleTest has no readable form for a
    // scoped enum without a printer.
    EXPECT_EQ(static_cast<int>(answer), static_cast<int>(c.answer));
    // A wrong count points to a branch that draws more or fewer coins than the row claims, even
    // when the answer happens to be right. The message takes the sentinel off the number.
    EXPECT_TRUE(ScriptedDraws::DrawsUsedExactly()) << "coins left: " << Core::Random::ScriptRemaining() - 1;
    const auto lines = log.Lines();
    if (c.log.empty()) {
        // Calling front() is valid here although the list should be empty: the message is
        // evaluated when the check fails, and then there is at least one line to show.
        EXPECT_TRUE(lines.empty()) << lines.front();
    } else {
        // Ends the test if nothing was logged, because back() on an empty vector is undefined
        // behaviour.
        ASSERT_FALSE(lines.empty());
        // Tells apart branches that give the same answer. FirstRoundOneVeryStrongAccepts and
        // FirstRoundTwoAtHalfAccepts both accept without a coin, and the text alone shows which
        // rule was used.
        EXPECT_EQ(lines.back(), c.log);
    }
}

// The row's name becomes the test's name, so a single case can be run with a filter. Names must be
// unique within the table.
INSTANTIATE_TEST_SUITE_P(Cases, TrucoDecision, ::testing::ValuesIn(TRUCO_CASES),
                         [](const ::testing::TestParamInfo<TrucoCase>& p) { return std::string(p.param.name); });

// The decision reads the match and changes nothing in it.
TEST(TrucoDecisionPurity, LeavesHandTableAndTurnAsTheyWere) {
    // The state of NotLastRoundWonTwoFairAcceptsOnHalfCoin with one addition: truco = true records
    // an ask by team B, the side opposing seat 2. That row shows a state in which the answer rests
    // on a coin.
    AITable table({.seats = 4, .round = 1, .bot = 2, .hand = {"D7", "S3"}, .table = {{1, "S2"}}, .results = {RR::TeamA}, .truco = true});
    // Declared as plain auto, so the cards are copied and not referred to. A reference would
    // change along with the hand, and the comparison below could not fail.
    const auto handBefore = table.Seat(2).Hand().Cards();
    // A handle to the live round, not a copy, so the table is read afresh after the decisions; the
    // size on the next line is a number and stays as it was.
    const auto round = table.GetDealer().CurrentRound();
    const auto tableBefore = round->RoundCards().size();
    // Taken after the table is laid, so the comparison measures the effect of the decisions and
    // not of the set-up.
    const auto stateBefore = table.GetDealer().GameState();
    // No coins are scripted, so the draws come from the seeded generator and can differ from one
    // call to the next. Twenty calls give different outcomes of the coin a chance to occur, and
    // the returned answers are ignored.
    for (int i = 0; i < 20; ++i) AIDecisionMaker::MakeTrucoChallengeDecision(table.Host(), table.Seat(2));
    EXPECT_EQ(table.Seat(2).Hand().Cards(), handBefore);
    // The scenario lays a single card, so the size here and the name on the next line together
    // describe the whole table.
    EXPECT_EQ(round->RoundCards().size(), tableBefore);
    EXPECT_EQ(round->RoundCards().front().GetCard().Name(), "S2");
    EXPECT_EQ(table.GetDealer().GameState(), stateBefore);
    // The ask must still be the one laid by the fixture: the answer is handed back to the caller
    // and not written into the turn, even when it is a raise.
    EXPECT_EQ(table.GetDealer().CurrentTurn()->GetTrucoState(), TrucoState::TeamB_Asked);
}

}  // namespace
}  // namespace ZQ::Testing
