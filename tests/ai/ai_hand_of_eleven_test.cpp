// Whether the bot's team plays its hand of eleven: counted over the hands of every player of the
// team (never the opponents'), with the coins scripted and counted.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ai/ai_decision_maker.h"
#include "ai_test_fixture.h"

// A namespace of its own: built in one batch with the truco answers' tests, which name theirs
// DECLINE and ACCEPT too.
namespace ZQ::Testing::HandOfEleven {
namespace {

constexpr HandOfElevenResponse DECLINE = HandOfElevenResponse::Decline;
constexpr HandOfElevenResponse ACCEPT = HandOfElevenResponse::Accept;

struct ElevenCase {
    // Used as the test's name by the generator below, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    int seats;
    // Passed to the table both as the rules and as the selected deck.
    DeckType rules;
    // Needs an entry for every even seat below seats, because the test reads them with at(), which
    // throws on a missing key. Odd seats get OPPONENT and are not listed.
    std::map<int, std::vector<std::string>> hands;  // seat -> hand; the bot is seat 0
    // The coins in the order the decision should take them. An empty list states that the answer
    // must come without any draw.
    std::vector<float> draws;
    HandOfElevenResponse answer;
    // The last line logged, compared in full. It names the rule that was applied and its counts,
    // so a right answer reached by the wrong rule still fails.
    std::string log;
};

// The opponents hold the strongest cards in every case: counting them would change the answer.
const std::vector<std::string> OPPONENT = {"C4", "H7", "SA"};

// A manilha also counts as acceptable: SA, DQ and DJ give Acc 1 and manilhas 1. With no manilha
// the team needs more acceptable cards the larger it is: one alone, three for a pair, four for a
// trio. Neighbouring rows fix the limits as inclusive: 0.5 accepts and 0.51 declines on the half
// coin, 0.25 accepts and 0.26 declines on the quarter coin.
const std::vector<ElevenCase> ELEVEN_CASES = {
    {"TwoStrongAccept", 2, DeckType::Clean, {{0, {"H7", "SA", "DQ"}}}, {}, ACCEPT,
     "Players has 2 or more manilhas / manilhas 2"},
    {"ThreeAcceptableWithOneStrongAccept", 2, DIRTY, {{0, {"D7", "S3", "C2"}}}, {}, ACCEPT,
     "Players has at least 2 acceptable card and 1 manilha / Acc 3 / manilhas 1"},
    {"OneStrongAcceptsOnHalfCoin", 2, DeckType::Clean, {{0, {"SA", "DQ", "DJ"}}}, {0.5f}, ACCEPT,
     "Players has at least 1 acceptable card and 1 manilha / Acc 1 / manilhas 1"},
    {"OneStrongDeclinesAboveHalfCoin", 2, DeckType::Clean, {{0, {"SA", "S3", "DJ"}}}, {0.51f}, DECLINE,
     "Players has at least 1 acceptable card and 1 manilha / Acc 2 / manilhas 1"},
    {"AloneOneAcceptableAcceptsOnQuarterCoin", 2, DeckType::Clean, {{0, {"S3", "DQ", "DJ"}}}, {0.25f}, ACCEPT,
     "Players has at least 1 acceptable cards / Acc 1"},
    {"AloneOneAcceptableDeclinesAboveQuarterCoin", 2, DeckType::Clean, {{0, {"S3", "DQ", "DJ"}}}, {0.26f}, DECLINE,
     "Players has at least 1 acceptable cards / Acc 1"},
    {"AloneNothingDeclinesWithoutCoin", 2, DeckType::Clean, {{0, {"S2", "DQ", "DJ"}}}, {}, DECLINE,
     "Players has nothing, Decline"},
    {"PairTwoAcceptableNoStrongDeclines", 4, DeckType::Clean, {{0, {"S3", "DQ", "DJ"}}, {2, {"C3", "DK", "DA"}}}, {}, DECLINE,
     "Players has nothing, Decline"},
    {"PairThreeAcceptableNoStrongAcceptsOnQuarterCoin", 4, DeckType::Clean, {{0, {"S3", "D7", "DQ"}}, {2, {"C3", "DK", "DJ"}}}, {0.2f}, ACCEPT,
     "Players has at least 3 acceptable cards / Acc 3"},
    {"PartnersStrongCardsCount", 4, DeckType::Clean, {{0, {"DQ", "DJ", "DK"}}, {2, {"C4", "H7", "DA"}}}, {}, ACCEPT,
     "Players has 2 or more manilhas / manilhas 2"},
    {"TrioThreeAcceptableIsBelowFour", 6, DeckType::Clean, {{0, {"S3", "DQ", "DJ"}}, {2, {"C3", "DK", "DJ"}}, {4, {"D7", "DQ", "DK"}}}, {}, DECLINE,
     "Players has nothing, Decline"},
    {"TrioFourAcceptableDraws", 6, DeckType::Clean, {{0, {"S3", "H3", "DJ"}}, {2, {"C3", "DK", "DJ"}}, {4, {"D7", "DQ", "DK"}}}, {0.9f}, DECLINE,
     "Players has at least 4 acceptable cards / Acc 4"},
};

class HandOfEleven : public ::testing::TestWithParam<ElevenCase> {};

TEST_P(HandOfEleven, CountsTheTeamsCardsAndDrawsItsCoins) {
    const ElevenCase& c = GetParam();
    AITable table({.seats = c.seats, .rules = c.rules, .selected = c.rules, .hand = c.hands.at(0)});
    for (int seat = 1; seat < c.seats; ++seat) {
        // Odd seats are the other team. Their three strong cards would turn a decline into an
        // accept if they were ever counted.
        if (seat % 2 == 1) table.Seat(seat).DrawCards(Cards(OPPONENT));
        else table.Seat(seat).DrawCards(Cards(c.hands.at(seat)));
    }
    BotLog log;
    // Scripted only once the table is laid, so that setting it up cannot use a coin meant for the
    // decision.
    ScriptedDraws coins(c.draws);
    const HandOfElevenResponse answer = AIDecisionMaker::MakeHandOfElevenDecision(table.Host(), table.Seat(0));
    // Compared as integers so that a failure prints plain numbers.
    EXPECT_EQ(static_cast<int>(answer), static_cast<int>(c.answer));
    // Checks the number of draws as well as their effect: a coin left over fails even when the
    // answer is right.
    EXPECT_TRUE(ScriptedDraws::DrawsUsedExactly()) << "coins left: " << Core::Random::ScriptRemaining() - 1;
    const auto lines = log.Lines();
    // back() on an empty vector is undefined, so the test must stop here if nothing was logged.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.log);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandOfEleven, ::testing::ValuesIn(ELEVEN_CASES),
                         [](const ::testing::TestParamInfo<ElevenCase>& p) { return std::string(p.param.name); });

// Every partner decides for the same team, so every partner gives the same answer.
TEST(HandOfElevenTeam, PartnersAgreeOnTheSameCards) {
    // The team holds SA at seat 0 and S3 at seat 2. SA counts twice, as the manilha and as an
    // acceptable card, which makes two acceptable cards in all.
    AITable table({.seats = 6, .hand = {"SA", "DQ", "DJ"}});
    table.Seat(2).DrawCards(Cards({"S3", "DK", "DJ"}));
    table.Seat(4).DrawCards(Cards({"DQ", "DK", "HA"}));
    // This is not a legal deal: SA is at seat 0 and in each opponent's hand. The count looks only
    // at the hands of the team, so the repeats do no harm.
    for (int seat : {1, 3, 5}) table.Seat(seat).DrawCards(Cards(OPPONENT));
    for (int seat : {0, 2, 4}) {
        // Scripted anew for each seat, since every decision has to draw its own coin. 0.6 is above
        // the half limit, so each partner declines.
        ScriptedDraws coins({0.6f});  // one strong, two acceptable: the half coin decides, and declines
        EXPECT_EQ(AIDecisionMaker::MakeHandOfElevenDecision(table.Host(), table.Seat(seat)), DECLINE) << seat;
        EXPECT_TRUE(ScriptedDraws::DrawsUsedExactly()) << seat;
    }
    // The other team holds two manilhas apiece.
    EXPECT_EQ(AIDecisionMaker::MakeHandOfElevenDecision(table.Host(), table.Seat(1)), ACCEPT);
}

}  // namespace
}  // namespace ZQ::Testing::HandOfEleven
