// Building and drawing decks, and ranking cards under a vira in both forms.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/log.h"
#include "core/random.h"
#include "engine/deck.h"
#include "engine/game_setup.h"
#include "engine/rules.h"

namespace ZQ {
namespace {

// Takes the suit first, as in "S10", while Card's constructor takes the value first.
Card C(const std::string& name) { return Card::FromName(name); }

// Both lists run from weakest to strongest. With false the second one holds suits, which order the
// four manilhas of the value that follows the vira.
Rules Following() {
    Rules r;
    r.SetCardsPriority("4/5/6/7/Q/J/K/A/2/3", "D/S/H/C", false);
    return r;
}

// With true the second list names whole cards, again weakest first, and the vira has no say in
// them.
Rules Fixed() {
    Rules r;
    r.SetCardsPriority("4/5/6/7/Q/J/K/A/2/3", "D7/SA/H7/C4", true);
    return r;
}

// The name puts the suit before the value, the reverse of the constructor's arguments. Equality
// looks at both: the king of hearts is not the king of diamonds.
TEST(CardTest, NameIsSuitThenValueAndEqualityIsByContent) {
    EXPECT_EQ(Card("10", u'S').Name(), "S10");
    EXPECT_EQ(Card::Hidden().Name(), "#0");
    EXPECT_EQ(Card("K", u'H'), C("HK"));
    EXPECT_FALSE(Card("K", u'H') == Card("K", u'D'));
    EXPECT_TRUE(Card().IsEmpty());
}

// The first character is the suit and the whole rest is the value, which is what keeps "S10" from
// being read as a 1. The value is not checked against the deck here.
TEST(CardTest, ANameIsReadAsTheSuitThenTheWholeValue) {
    struct Case {
        const char* name;
        const char* value;
        char16_t suit;
    } cases[] = {
        {"S10", "10", u'S'}, {"HK", "K", u'H'}, {"D7", "7", u'D'}, {"#0", "0", u'#'},
        {"CX9", "X9", u'C'},  // an odd card from bad data is kept as it is written
    };
    for (const auto& c : cases) {
        const Card card = Card::FromName(c.name);
        EXPECT_EQ(card.Value(), c.value) << c.name;
        EXPECT_EQ(card.Suit(), c.suit) << c.name;
        EXPECT_EQ(card.Name(), c.name);
    }
    // A name without a value gives the empty card, and so does one whose first character is not
    // plain ASCII. The last literal is split because a hex escape takes in every hex digit after
    // it, and the 7 would become part of it.
    for (const char* none : {"", "D", "\xC3\xA9" "7"}) EXPECT_TRUE(Card::FromName(none).IsEmpty()) << none;
}

// An odd suit from another client's record keeps a name that is valid text, so the card can be
// written again.
TEST(CardTest, AnOddSuitsNameIsItsUtf8Text) {
    EXPECT_EQ(Card("A", u'\u00e9').Name(), "\xC3\xA9" "A");
    EXPECT_EQ(Card("7", u'\u2660').Name(), "\xE2\x99\xA0" "7");
    // Half of a surrogate pair has no UTF-8 form of its own, so the replacement character U+FFFD
    // stands in for it and the name stays valid text.
    EXPECT_EQ(Card("K", static_cast<char16_t>(0xD800)).Name(), "\xEF\xBF\xBD" "K");
    EXPECT_EQ(Card::SuitText(u'S'), "S");
    EXPECT_EQ(Card::SuitText(0), "");
}

// The rules, the deck and the record check read a fixed manilha's name the same way, two-character
// values included.
TEST(RulesTest, AFixedManilhaOfTenIsTheTenEverywhere) {
    const GameSettings settings(12, "Q/J/K/A/2/3/10", "10/Q/J/K/A/2/3", "D10/SA/H7/C4", true, {1, 3, 6, 9, 12});
    // Problem returns the reason a record cannot be used, and an empty text means that it can. The
    // argument is the number of seats the deck must serve.
    EXPECT_EQ(settings.Problem(6), "");
    Rules r;
    r.SetCardsPriority(settings.CardsPriority(), settings.Manilhas(), true);
    EXPECT_EQ(Rules::GetShortCardsList(r.GetManilha(C("S3"))), "D10/SA/H7/C4/");
    // D10 is the first of the four fixed manilhas and C4 the last, so their ranks are three apart.
    // A ten read as a 1 would not be found among them.
    EXPECT_EQ(r.GetCardRank(C("S3"), C("D10")), r.GetCardRank(C("S3"), C("C4")) - 3);
    Deck deck;
    Core::LogCapture log;
    deck.CreateDeck(settings.Cards(), settings.Manilhas());
    const auto& cards = deck.CurrentDeck();
    EXPECT_NE(std::find(cards.begin(), cards.end(), C("D10")), cards.end());
    // No seven is in the value list, so H7 can only have come from the manilhas given to
    // CreateDeck.
    EXPECT_NE(std::find(cards.begin(), cards.end(), C("H7")), cards.end());
    EXPECT_EQ(log.Count(Core::LogLevel::Error), 0);
}

struct RankCase {
    const char* vira;
    const char* card;
    int rank;
};

// An ordinary card ranks by its place in the list counted from 1, so a 4 is 1 and a 3 is 10;
// manilhas follow with 11 to 14 by suit. Under SK the aces are manilhas: DA is 11 and CA is 14,
// while D3 keeps its 10, as the place the aces left is not closed up. After the last value the
// list starts again, so H3 makes the 4s manilhas.
TEST(RulesTest, FollowingManilhasRankAboveEveryValueAndWrapAfterTheStrongest) {
    const Rules r = Following();
    const RankCase cases[] = {
        {"H3", "D4", 11}, {"H3", "S4", 12}, {"H3", "H4", 13}, {"H3", "C4", 14},  // 3 is the top: 4s are manilhas
        {"SK", "DA", 11}, {"SK", "CA", 14}, {"SK", "H4", 1},  {"SK", "D3", 10},
        {"D7", "HQ", 13}, {"D7", "H7", 4},  {"D7", "S2", 9},
    };
    for (const auto& c : cases) EXPECT_EQ(r.GetCardRank(C(c.vira), C(c.card)), c.rank) << c.vira << " " << c.card;
    auto manilhas = r.GetManilha(C("H3"));
    ASSERT_EQ(manilhas.size(), 4u);
    // The list comes weakest first, with a slash after every card, the last one included.
    EXPECT_EQ(Rules::GetShortCardsList(manilhas), "D4/S4/H4/C4/");
}

// A 7 has no place in this list, so the manilhas fall to its first entry, Q, and there are still
// four of them.
TEST(RulesTest, AViraOutsideThePriorityListGivesManilhasOfTheWeakestValue) {
    Rules r;
    r.SetCardsPriority("Q/J/K/A/2/3", "D/S/H/C", false);
    EXPECT_EQ(Rules::GetShortCardsList(r.GetManilha(C("S7"))), "DQ/SQ/HQ/CQ/");
}

TEST(RulesTest, FixedManilhasIgnoreTheViraAndKeepTheirOrder) {
    const Rules r = Fixed();
    for (const char* vira : {"H3", "SK", "D4"}) {
        EXPECT_EQ(Rules::GetShortCardsList(r.GetManilha(C(vira))), "D7/SA/H7/C4/");
        EXPECT_EQ(r.GetCardRank(C(vira), C("C4")), 14);
        EXPECT_EQ(r.GetCardRank(C(vira), C("D7")), 11);
        // Only D7 and H7 are manilhas, so the seven of spades keeps the rank of its value, 4.
        EXPECT_EQ(r.GetCardRank(C(vira), C("S7")), 4);  // an ordinary seven
    }
    Rules clean;
    clean.SetCardsPriority("Q/J/K/A/2/3", "D7/SA/H7/C4", true);
    // Manilhas rank from the length of the list upwards: six values put the fourth manilha at 6 +
    // 4 = 10, where ten values put it at 14.
    EXPECT_EQ(clean.GetCardRank(C("HQ"), C("C4")), 10);  // not in the value list, still the top card
}

// Real cards start at rank 1, so -1 loses to all of them. IsCardStrongest takes the vira, the card
// and its rival, and a tie counts as a yes for the card asked about.
TEST(RulesTest, HiddenCardRanksBelowEveryRealCardAndTiesWithItself) {
    const Rules r = Following();
    EXPECT_EQ(r.GetCardRank(C("H3"), Card::Hidden()), -1);
    EXPECT_TRUE(r.IsCardStrongest(C("H3"), Card::Hidden(), Card::Hidden()));
    EXPECT_FALSE(r.IsCardStrongest(C("H3"), Card::Hidden(), C("S5")));
    EXPECT_TRUE(r.IsCardStrongest(C("H3"), C("S5"), C("D5")));  // equal ranks count as strongest
    EXPECT_FLOAT_EQ(r.GetCardChanceToWin(14, r.GetManilha(C("H3"))), 1.0f);
    // The chance is the rank over the highest rank: 7 / 14 = 0.5 with ten values and four
    // manilhas.
    EXPECT_FLOAT_EQ(r.GetCardChanceToWin(7, r.GetManilha(C("H3"))), 0.5f);
}

TEST(RulesTest, InvalidPriorityEntriesAreLoggedButKept) {
    Core::LogCapture log;
    Rules r;
    r.SetCardsPriority("4/X/5", "D/S", false);
    // The unknown entry keeps its place between 4 and 5, so it still counts in the order of the
    // values after it.
    EXPECT_EQ(r.CardsPriorityShort(), "4/X/5/");
    EXPECT_TRUE(log.Contains(Core::LogLevel::Error, "The current card \"X\" does not exist int deck"));
}

// CreateDeck starts afresh on each call. It adds four suits for every value, then those named
// manilhas the deck does not hold yet: C4 is already there with the 4s, so only H7 is added.
TEST(DeckTest, BuildsValueByValueInSuitOrderWithoutDuplicates) {
    Deck d;
    d.CreateDeck("A/A");
    EXPECT_EQ(d.CurrentDeckShort(), "DA/SA/HA/CA/");
    d.CreateDeck("4/5", "C4/H7");
    EXPECT_EQ(d.CurrentDeckShort(), "D4/S4/H4/C4/D5/S5/H5/C5/H7/");
    // Spaces around the whole list are dropped, so two values give 2 x 4 = 8 cards.
    d.CreateDeck(" Q/J ", "D/S/H/C");  // following descriptors add nothing
    EXPECT_EQ(d.CurrentDeck().size(), 8u);
}

TEST(DeckTest, BadCardListsAreLoggedAndSkipped) {
    Core::LogCapture log;
    Deck d;
    d.CreateDeck("");
    EXPECT_TRUE(d.CurrentDeck().empty());
    EXPECT_TRUE(log.Contains("The parameter cards can not be empty or null"));
    // Spaces inside the list are not dropped: " 5" is not the value 5 and is skipped, just as 11
    // is.
    d.CreateDeck("4/11/ 5");
    EXPECT_EQ(d.CurrentDeckShort(), "D4/S4/H4/C4/");
    EXPECT_TRUE(log.Contains("The current card \"11\" does not exist int deck"));
    EXPECT_TRUE(log.Contains("The current card \" 5\" does not exist int deck"));
}

// One value makes four cards. A draw is all or nothing: with two left, asking for three takes
// none, and those two can still be drawn afterwards. A single draw from an empty deck gives the
// empty card.
TEST(DeckTest, DrawingPastTheEndDrawsNothingAndSaysSo) {
    Core::LogCapture log;
    Deck d;
    d.CreateDeck("A");
    d.Shuffle();
    ASSERT_TRUE(d.DrawCards(2).has_value());
    EXPECT_FALSE(d.DrawCards(3).has_value());
    EXPECT_EQ(d.ShuffledDeck().size(), 2u);
    EXPECT_TRUE(log.Contains("There are insufficient cards left in the deck to draw"));
    d.DrawCards(2);
    EXPECT_TRUE(d.DrawCard().IsEmpty());
}

TEST(DeckTest, ShuffleKeepsEveryCardAndDrawsFromTheTop) {
    // A fixed seed makes the shuffle repeatable; without it the check that the order changed could
    // fail by chance.
    Core::Random::Seed(9);
    Deck d;
    d.CreateDeck("4/5/6/7/Q/J/K/A/2/3");
    d.Shuffle();
    ASSERT_EQ(d.ShuffledDeck().size(), 40u);
    const std::string order = d.ShuffledDeckShort();
    EXPECT_NE(order, d.CurrentDeckShort());
    // The top is the end of the vector. It is copied before the draw, which removes it.
    const Card top = d.ShuffledDeck().back();
    EXPECT_EQ(d.DrawCard(), top);
    // The short text starts with the top card, so it reads the vector from back to front.
    EXPECT_EQ(order.substr(0, top.Name().size() + 1), top.Name() + "/");
    auto sorted = [](std::vector<Card> v) {
        std::sort(v.begin(), v.end(), [](const Card& a, const Card& b) { return a.Name() < b.Name(); });
        return v;
    };
    d.Shuffle();
    // One card was drawn before this second shuffle, so equal contents mean that shuffling starts
    // again from the full deck. Both sides are sorted because their order differs.
    EXPECT_EQ(sorted(d.ShuffledDeck()), sorted(d.CurrentDeck()));
}

TEST(GameSettingsTest, TheFourRecordsLoadWithTheirDecks) {
    struct Expect {
        GameMode mode;
        DeckType deck;
        std::size_t cards;
        int handOf11;
    };
    // Ten values make 40 cards and six make 24. A count of 27 is what six values from Q to 3 give
    // with D7/SA/H7/C4: three of those are new cards, while SA is already among the aces.
    for (auto e : {Expect{GameMode::Paulista, DeckType::Dirty, 40, 11}, Expect{GameMode::Paulista, DeckType::Clean, 24, 11},
                   Expect{GameMode::Mineiro, DeckType::Dirty, 40, 10}, Expect{GameMode::Mineiro, DeckType::Clean, 27, 10}}) {
        auto s = GameSettings::Load(GameSetup::GameSettingsPath(e.mode, e.deck), 6);
        ASSERT_TRUE(s.has_value()) << GameSetup::GameSettingsPath(e.mode, e.deck);
        Deck d;
        d.CreateDeck(s->Cards(), s->Manilhas());
        EXPECT_EQ(d.CurrentDeck().size(), e.cards);
        EXPECT_EQ(s->HandOf11Value(), e.handOf11);
        EXPECT_EQ(s->TrucoPoints().size(), 5u);
    }
    EXPECT_EQ(GameSetup::GameSettingsPath(GameMode::Mineiro, DeckType::Clean), "Game Settings/Mineiro/Mineiro Truco Clean");
}

TEST(GameSettingsTest, UnusableRecordsAreRefusedWithTheFileAndTheReason) {
    struct Case {
        GameSettings settings;
        const char* reason;
    };
    // Each row spoils one part of a usable record. Q/J gives only eight cards for six seats, the
    // second row has a 3 in the deck with no priority, and "S" in the third names a suit without a
    // value.
    const Case cases[] = {
        {GameSettings(12, "Q/J", "Q/J", "D/S/H/C", false, {1, 3, 6, 9, 12}), "too small for 6 seats"},
        {GameSettings(12, "Q/J/K/A/2/3", "Q/J/K/A/2", "D/S/H/C", false, {1, 3, 6, 9, 12}), "missing from _cardsPriority"},
        {GameSettings(12, "Q/J/K/A/2/3", "Q/J/K/A/2/3", "D7/S", true, {2, 4}), "fixed manilha"},
        {GameSettings(12, "Q/J/K/A/2/3", "Q/J/K/A/2/3", "D/S/H/C", false, {1}), "at least two"},
        {GameSettings(0, "Q/J/K/A/2/3", "Q/J/K/A/2/3", "D/S/H/C", false, {1, 3}), "positive"},
        // Bounds that keep every score far from overflowing.
        {GameSettings(30000000, "Q/J/K/A/2/3", "Q/J/K/A/2/3", "D/S/H/C", false, {1, 3}), "at most 1000"},
        {GameSettings(12, "Q/J/K/A/2/3", "Q/J/K/A/2/3", "D/S/H/C", false, {1, 2147483647}), "may not exceed _maxSetPoints"},
        {GameSettings(1000, "Q/J/K/A/2/3", "Q/J/K/A/2/3", "D/S/H/C", false, {1, 1001}), "may not exceed _maxSetPoints"},
        {GameSettings(12, "Q/J/K/A/2/3", "Q/J/K/A/2/3", "D/S/H/C", false, std::vector<int>(33, 1)), "at most 32 entries"},
    };
    for (const auto& c : cases) EXPECT_NE(c.settings.Problem(6).find(c.reason), std::string::npos) << c.settings.Problem(6);
    // The edges of the bounds are allowed.
    EXPECT_EQ(GameSettings(1000, "Q/J/K/A/2/3", "Q/J/K/A/2/3", "D/S/H/C", false, {1, 1000}).Problem(6), "");
    // 32 entries is the longest list accepted, and the steps need not rise: all of them are 1
    // here.
    EXPECT_EQ(GameSettings(12, "Q/J/K/A/2/3", "Q/J/K/A/2/3", "D/S/H/C", false, std::vector<int>(32, 1)).Problem(6), "");

    Core::LogCapture log;
    // A record that is not there gives no value, and the logged error carries its path so that the
    // file can be found.
    EXPECT_FALSE(GameSettings::Load("Game Settings/Nowhere/Nowhere Truco Clean").has_value());
    EXPECT_TRUE(log.Contains(Core::LogLevel::Error, "Game Settings/Nowhere/Nowhere Truco Clean"));
}

}  // namespace
}  // namespace ZQ
