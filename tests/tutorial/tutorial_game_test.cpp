// The tutorial game on virtual time: its fixed first two deals, the scripted bot, the step hooks
// at their deals and rounds, the held moves, skipping, and the player's match options, which it
// never stores and always gives back.
#include <set>

#include "ai/ai_decision_maker.h"
#include "engine/game_set.h"
#include "engine/player.h"
#include "tutorial/ai_controller_tutorial.h"
#include "tutorial/tutorial_script.h"
#include "tutorial_game_fixture.h"

namespace ZQ::Testing {
namespace {

// Plays the tutorial game on virtual time and compares what happened with its script. Open builds
// a new table and game; PlayUntil then alternates one action of the following player with the next
// scheduled event until a condition holds. Callbacks on the players and the dealer have to be
// added between those two calls, because Open replaces the game they belong to. The table records
// the steps, so a test can check their order or hold one back and release it by hand.
std::vector<std::string> Names(const Hand& hand) {
    std::vector<std::string> names;
    for (const Card& c : hand.Cards()) names.push_back(c.Name());
    return names;
}

// What one deal looked like before any card was played. The starter is a player ID: 0 is the
// human, 1 the bot.
struct Dealt {
    std::vector<std::string> human, bot;
    std::string vira;
    int starter = -1;
};

class TutorialDeals : public TutorialGameTest {
protected:
    // Records each deal as it is dealt, then plays on.
    std::vector<Dealt> PlayDeals(int count) {
        std::vector<Dealt> deals;
        // The hands are copied inside the callback because they shrink as soon as play goes on.
        game->GetDealer()->CallbackNewRound.Add([&] {
            Dealer& d = *game->GetDealer();
            // Round indexes count from zero, so later rounds are passed over. The size check keeps
            // one entry per deal: in deal 2 one entry is stored and 1 >= 2 fails, so it is
            // recorded; a second call would find 2 >= 2 and return.
            if (d.CurrentRoundIndex() != 0 || static_cast<int>(deals.size()) >= game->DealNumber()) return;
            deals.push_back({Names(Human().Hand()), Names(Bot().Hand()), d.Vira().Name(), d.PlayerToStart()});
        });
        // The end screen also stops the run, so a match that finishes early returns fewer deals
        // and the caller's size check reports it.
        EXPECT_TRUE(PlayUntil([&] { return static_cast<int>(deals.size()) >= count || Table().EndScreenShown(); }));
        return deals;
    }
};

TEST_F(TutorialDeals, TheFirstTwoDealsAreFixedInBothFormsAndTheThirdComesFromTheDeck) {
    for (GameMode form : {GameMode::Paulista, GameMode::Mineiro}) {
        Open(form);
        const std::vector<Dealt> deals = PlayDeals(3);
        ASSERT_EQ(deals.size(), 3u) << ToString(form);
        EXPECT_EQ(deals[0].human, (std::vector<std::string>{"D7", "C5", "D3"}));
        EXPECT_EQ(deals[0].bot, (std::vector<std::string>{"H6", "HQ", "S2"}));
        EXPECT_EQ(deals[0].vira, "S6");
        EXPECT_EQ(deals[0].starter, 0) << "the human leads the first deal";
        EXPECT_EQ(deals[1].human, (std::vector<std::string>{"C4", "C3", "S6"}));
        EXPECT_EQ(deals[1].bot, (std::vector<std::string>{"H3", "SK", "D2"}));
        EXPECT_EQ(deals[1].vira, "S3");
        EXPECT_EQ(deals[1].starter, 1) << "the bot leads the second";
        EXPECT_EQ(deals[2].starter, 0);
        // The third deal is the shuffled deck's: seven different cards, not the scripted ones.
        std::set<std::string> third(deals[2].human.begin(), deals[2].human.end());
        third.insert(deals[2].bot.begin(), deals[2].bot.end());
        third.insert(deals[2].vira);
        // Two hands of three and the vira make seven, and the set would be smaller if any card
        // repeated.
        EXPECT_EQ(third.size(), 7u);
        EXPECT_NE(deals[2].human, deals[0].human);
        EXPECT_NE(deals[2].human, deals[1].human);
        game.reset();
    }
}

TEST_F(TutorialDeals, TheFixedCardsRankAsTheTutorialTellsInBothForms) {
    for (GameMode form : {GameMode::Paulista, GameMode::Mineiro}) {
        Open(form);
        const auto& deals = Tutorial::ScriptedDeals();
        Rules& rules = game->GameRules();
        const Card d7 = deals[0].human[0], c4 = deals[1].human[0];
        const auto manilhas1 = rules.GetManilha(deals[0].vira);
        const auto manilhas2 = rules.GetManilha(deals[1].vira);
        // In the Paulista form the manilhas are the rank after the vira: S6 makes the sevens
        // manilhas, and S3 wraps round to the fours. The Mineiro manilhas are fixed and include D7
        // and C4, so the same cards serve both forms.
        EXPECT_NE(std::find(manilhas1.begin(), manilhas1.end(), d7), manilhas1.end()) << ToString(form);
        EXPECT_NE(std::find(manilhas2.begin(), manilhas2.end(), c4), manilhas2.end()) << ToString(form);
        for (const Card& other : deals[1].bot) EXPECT_TRUE(rules.IsCardStrongest(deals[1].vira, c4, other)) << other.Name();
        // The face-down card of the first deal's second round, and the 3 that takes its third.
        EXPECT_TRUE(rules.IsCardStrongest(deals[0].vira, deals[0].human[2], deals[0].bot[2]));
        game.reset();
    }
}

TEST_F(TutorialGameTest, TheScriptedBotPlaysItsFirstCardAsksTrucoOnceAndAcceptsEveryChallenge) {
    Open(GameMode::Paulista);
    std::vector<std::pair<int, std::string>> played;
    std::vector<std::pair<int, int>> botTrucos;
    std::vector<int> humanAsked, accepted;
    Bot().CallbackPlayerUseCard.Add([&](Player&, const Card& c, bool hidden) {
        // A face-down card is stored as "hidden", so the expected names also prove that the bot
        // played these cards face up.
        played.push_back({game->DealNumber(), hidden ? "hidden" : c.Name()});
    });
    Bot().CallbackAskTruco.Add([&](Player&) { botTrucos.push_back({game->DealNumber(), game->RoundNumber()}); });
    Human().CallbackAskTruco.Add([&](Player&) { humanAsked.push_back(game->DealNumber()); });
    game->GetDealer()->CallbackPlayersAcceptedTruco.Add([&] { accepted.push_back(game->DealNumber()); });
    ASSERT_TRUE(PlayUntil([&] { return game->DealNumber() == 3; }));
    // The bot's D2 is missing because the human takes the first two rounds of deal 2, C4 over H3
    // and C3 over SK, which ends the deal.
    const std::vector<std::pair<int, std::string>> expected{{1, "H6"}, {1, "HQ"}, {1, "S2"}, {2, "H3"}, {2, "SK"}};
    ASSERT_GE(played.size(), expected.size());
    // Only the first five plays are compared; the size check above keeps begin() + 5 within the
    // vector.
    EXPECT_EQ(std::vector(played.begin(), played.begin() + 5), expected);
    EXPECT_EQ(botTrucos, (std::vector<std::pair<int, int>>{{2, 1}}));
    // Deal 1: the human's truco, accepted; deal 2: the bot's, then the human's raise, accepted.
    EXPECT_EQ(humanAsked, (std::vector<int>{1, 2}));
    EXPECT_EQ(accepted, (std::vector<int>{1, 2, 2}));
    // The player who followed the steps won both deals: 3 points, then 6.
    EXPECT_EQ(game->GetDealer()->CurrentSet()->Team_A_Score(), 9);
    EXPECT_EQ(game->GetDealer()->CurrentSet()->Team_B_Score(), 0);
}

TEST_F(TutorialGameTest, EveryStepOpensAtItsDealAndRoundAndNoneAfterTheSecondDeal) {
    for (GameMode form : {GameMode::Paulista, GameMode::Mineiro}) {
        Open(form);
        ASSERT_TRUE(PlayToEnd()) << ToString(form);
        const std::vector<StepCall> expected{
            {"DisplayPlayerHand", 1, 1}, {"ShowStep7NewRound", 1, 2}, {"ShowStep8NewRound", 1, 3}, {"ShowStep10AcceptTruco", 1, 3},
            {"TrucoChallengeTurn2", 2, 1}, {"ShowStep13", 2, 1}, {"ShowStep14", 2, 2}, {"ShowStep15", 2, 2},
        };
        // The whole list is compared, so a step opened in any later deal would appear as an extra
        // entry and fail.
        EXPECT_EQ(Table().calls, expected) << ToString(form);
        game.reset();
    }
}

TEST_F(TutorialGameTest, AHeldMoveStartsOnlyWhenTheStepLetsItGo) {
    // With steps held, the table schedules no release of its own, and the game waits until Release
    // is called.
    Open(GameMode::Paulista, true);
    ASSERT_TRUE(PlayUntil([&] { return static_cast<bool>(Table().pending); }));
    ASSERT_EQ(Table().calls.back().step, "DisplayPlayerHand");
    // Half a minute of virtual time shows that no timer starts the move. The dealer already names
    // player 0, yet that player's turn has not begun and no buttons are up.
    Core::Scheduler::Main().Advance(30);
    EXPECT_FALSE(Human().IsMyTurn());
    EXPECT_EQ(Table().Buttons().Shown(), ShownButtons::None);
    EXPECT_EQ(game->GetDealer()->CurrentPlayerTurn(), 0);
    // Release runs the continuation directly, so the turn is checked without letting time pass.
    Table().Release();
    EXPECT_TRUE(Human().IsMyTurn());
    EXPECT_EQ(Table().Buttons().Shown(), ShownButtons::Move);

    // The accepted truco of the first deal takes effect only when its step lets it.
    ASSERT_TRUE(PlayUntil([&] {
        // The condition itself lets the earlier steps go, since the game would otherwise stay held
        // at the first of them. A release may open another step at once, so the next line reads
        // the pending step afresh.
        if (Table().pending && Table().calls.back().step != "ShowStep10AcceptTruco") Table().Release();
        return Table().pending && Table().calls.back().step == "ShowStep10AcceptTruco";
    }));
    Core::Scheduler::Main().Advance(30);
    EXPECT_EQ(game->GetDealer()->GameState(), GameLogicState::WaitingTrucoAnswers);
    Table().Release();
    // The release only lets the acceptance proceed; the state may change in a later event, so the
    // run goes on until it does. The turn is then worth 3.
    ASSERT_TRUE(PlayUntil([&] { return game->GetDealer()->GameState() != GameLogicState::WaitingTrucoAnswers; }));
    EXPECT_EQ(game->GetDealer()->CurrentTurn()->TurnPoints(), 3);
}

TEST_F(TutorialGameTest, AfterASkipTheBotDecidesAsEveryBotWhileTheDealsStayFixed) {
    Open(GameMode::Paulista, false, true);
    // Stopping in the first round of deal 2, which the bot leads, finds the human's scripted first
    // card still in hand.
    ASSERT_TRUE(PlayUntil([&] { return game->DealNumber() == 2 && game->RoundNumber() == 1; }));
    EXPECT_TRUE(Table().calls.empty());
    EXPECT_EQ(Names(Human().Hand()).front(), "C4");
    auto* bot = dynamic_cast<AIControllerTutorial*>(game->ControllerOf(1));
    ASSERT_NE(bot, nullptr);
    // The same draws of the random source give the ordinary decision.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        Core::Random::Seed(seed);
        const AIMoveDecision ordinary = AIDecisionMaker::MakeMoveDecision(*game, Bot());
        const TrucoResponse ordinaryAnswer = AIDecisionMaker::MakeTrucoChallengeDecision(*game, Bot());
        // Seeding again replays the same draws. Both pairs ask for the move first and the truco
        // answer second, so each decision meets the same random numbers on the same game state.
        Core::Random::Seed(seed);
        const AIMoveDecision tutorial = bot->MakeMoveDecision();
        const TrucoResponse tutorialAnswer = bot->MakeTrucoChallengeDecision();
        EXPECT_EQ(tutorial.Card(), ordinary.Card());
        EXPECT_EQ(tutorial.HideCard(), ordinary.HideCard());
        EXPECT_EQ(tutorial.AskTruco(), ordinary.AskTruco());
        EXPECT_EQ(tutorialAnswer, ordinaryAnswer);
    }
    ASSERT_TRUE(PlayToEnd());
    EXPECT_TRUE(Table().calls.empty());
}

TEST_F(TutorialGameTest, ItPlaysOneSetOfOneAgainstOneOnTheDirtyDeckWithABlindIronHand) {
    for (GameMode form : {GameMode::Paulista, GameMode::Mineiro}) {
        Open(form);
        // The fixture starts with four seats, three sets, the clean deck, a visible iron hand and
        // the alternative table. Each of these differs from what the tutorial needs, so a value it
        // failed to set would show.
        EXPECT_EQ(GameSetup::GameMode, form);
        EXPECT_EQ(GameSetup::TotalPlayers, 2);
        EXPECT_EQ(GameSetup::TotalGameSets, 1);
        EXPECT_EQ(GameSetup::SelectedDeck, DeckType::Dirty);
        EXPECT_EQ(GameSetup::SelectedIronHandMode, IronHandType::NotVisible);
        EXPECT_EQ(GameSetup::SelectedTable, TableType::Classic);
        // The Mineiro tutorial loaded the Mineiro rules, never the Paulista ones.
        EXPECT_EQ(game->Settings().FixedManilhas(), form == GameMode::Mineiro);
        EXPECT_EQ(game->Players().size(), 2u);
        game.reset();
    }
}

TEST_F(TutorialGameTest, ThePlayersMatchOptionsAreNeverStoredAndComeBackWhenTheTutorialEnds) {
    int stored = 0;
    // Both savers raise one counter, so storing either the form or the other options would be
    // noticed at the end.
    GameSetup::SetSaver({[&](GameMode) { ++stored; }, [&](int, int, DeckType, IronHandType, TableType) { ++stored; }});
    const Tutorial::MatchOptions mine = Tutorial::MatchOptions::Current();
    // If the player's options equalled the tutorial's, the later comparisons would pass even when
    // nothing was given back.
    ASSERT_NE(mine, Tutorial::MatchOptions::Tutorial(GameMode::Paulista));
    for (GameMode form : {GameMode::Paulista, GameMode::Mineiro}) {
        // Played to the end and played again, then the table goes away.
        Open(form);
        ASSERT_TRUE(PlayToEnd());
        // PlayToEnd stops as soon as the end screen is shown, so without this reset the second
        // match would count as finished before it began.
        Table().ResetEndScreen();
        game->ResetMatch();
        ASSERT_TRUE(PlayToEnd());
        // Destroying the game is what gives the options back here, after two full matches on the
        // same controller.
        game.reset();
        EXPECT_EQ(Tutorial::MatchOptions::Current(), mine) << ToString(form);
        // Left from the table in the middle of the first deal.
        Open(form);
        ASSERT_TRUE(PlayUntil([&] { return game->RoundNumber() == 2; }));
        game->LeaveGame();
        // Leaving gives the options back at once, while the controller still exists; destroying it
        // afterwards must not change them again.
        EXPECT_EQ(Tutorial::MatchOptions::Current(), mine) << ToString(form);
        game.reset();
        EXPECT_EQ(Tutorial::MatchOptions::Current(), mine);
    }
    EXPECT_EQ(stored, 0);
}

}  // namespace
}  // namespace ZQ::Testing
