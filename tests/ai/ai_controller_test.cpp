// The bot seat controller: its pauses, its answers at the top of the ladder, asking before playing,
// and its profiles.
#include <gtest/gtest.h>

#include "ai/ai_controller.h"
#include "ai/ai_profile.h"
#include "core/random.h"
#include "game/game_controller.h"

namespace ZQ {
namespace {

// A bot whose decisions are fixed, so the controller's own behaviour shows.
class FixedBot : public AIController {
public:
    using AIController::AIController;
    // Proposes the first card in the hand, and asks truco along with it when askTruco is set. The
    // counter shows a test how often the controller came back for a decision.
    AIMoveDecision MakeMoveDecision() override {
        ++decisions;
        return AIMoveDecision(_player->Hand().GetCard(0), false, askTruco);
    }
    // Answers Raise even when the stake cannot go higher, which leaves it to the controller to
    // turn that into something the dealer can take.
    TrucoResponse MakeTrucoChallengeDecision() override { return TrucoResponse::Raise; }
    bool askTruco = false;
    int decisions = 0;
};

class FixedBotGame : public GameController {
public:
    // The game gets ownership of the bot; the list keeps plain pointers for the tests, good only
    // as long as the game keeps its controllers.
    std::unique_ptr<PlayerController> AddOtherPlayersController(Seat& seat) override {
        auto bot = std::make_unique<FixedBot>(*this, seat);
        bots.push_back(bot.get());
        return bot;
    }
    std::vector<FixedBot*> bots;
};

class BotTable : public ::testing::Test {
protected:
    void SetUp() override {
        // The scheduler and the game setup are shared by the whole process, so each test starts
        // from an emptied scheduler and its own settings, and TearDown clears up for whatever runs
        // next.
        Core::Scheduler::Main().Reset();
        GameSetup::GameMode = GameMode::Paulista;
        GameSetup::RegisterSettings(2, 1, DeckType::Dirty, IronHandType::Visible, TableType::Classic, false);
    }
    void TearDown() override {
        GameSetup::RegisterSettings(2, 1, DeckType::Clean, false);
        Core::Scheduler::Main().Reset();
    }
    template <typename Game>
    void Open(Game& g) {
        g.NewGame(&table);
        g.StartGame();
    }
    // Runs until the local player is asked something.
    void RunToLocal(int maxSteps = 20000) {
        // Returns at once if buttons are already up, and also stops when the scheduler runs dry or
        // the steps run out. It does not say which, so callers look at the buttons themselves.
        for (int i = 0; i < maxSteps && table.Buttons().Shown() == ShownButtons::None; ++i) {
            if (!Core::Scheduler::Main().AdvanceToNext()) break;
        }
    }
    HeadlessUIGame table;
};

TEST_F(BotTable, EveryBotActionComesAfterAFreshPauseInItsRange) {
    Core::Random::Seed(4);
    GameSetup::RegisterSettings(4, 1, DeckType::Dirty, false);
    GameController game;
    Open(game);
    Dealer& dealer = *game.GetDealer();
    // The time at which a bot was asked to move, or -1 while no bot is being timed.
    double asked = -1;
    std::vector<double> pauses;
    // Seat 0 is the local player, whose moves are made by the loop below and must not be measured.
    dealer.CallbackPlayerStartMove.Add([&](Player& p) { asked = p.SeatId() == 0 ? -1 : Core::Scheduler::Main().Time(); });
    auto acted = [&] {
        if (asked < 0) return;
        pauses.push_back(Core::Scheduler::Main().Time() - asked);
        // Clearing the mark makes one request give at most one pause, whether it ends in a card or
        // in a truco call.
        asked = -1;
    };
    dealer.TrucoAskedDispatcher.Add([&](TeamsName, bool) { acted(); });
    for (int id = 1; id < 4; ++id) game.GetPlayerByID(id)->CallbackPlayerUseCard.Add([&](Player&, const Card&, bool) { acted(); });
    for (int i = 0; i < 100000 && !table.EndScreenShown(); ++i) {
        Player* me = game.LocalPlayer();
        if (table.Buttons().Shown() == ShownButtons::Move) me->UseCard(0, false);
        if (table.Buttons().Shown() == ShownButtons::TrucoAnswer) me->TrucoChallengeResponse(TrucoResponse::Accept);
        if (table.Buttons().Shown() == ShownButtons::HandOf11Answer) me->HandOf11ChallengeResponse(HandOfElevenResponse::Accept);
        if (!Core::Scheduler::Main().AdvanceToNext()) break;
    }
    // Without enough samples the range and spread checks below would prove little, or pass on an
    // empty list.
    ASSERT_GT(pauses.size(), 20u);
    double lo = 10, hi = 0;
    for (double p : pauses) {
        // The small margin absorbs rounding in the clock's times.
        EXPECT_GE(p, 0.5 - 1e-4);
        EXPECT_LE(p, 1.25 + 1e-4);
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    EXPECT_GT(hi - lo, 0.3);  // drawn anew, not one fixed pause
}

TEST_F(BotTable, ARaiseThatCannotBeRaisedFurtherReachesTheDealerAsAccept) {
    Core::Random::Seed(6);
    FixedBotGame game;
    Open(game);
    RunToLocal();
    Dealer& dealer = *game.GetDealer();
    bool accepted = false;
    dealer.CallbackPlayersAcceptedTruco.Add([&] { accepted = true; });
    Player* me = game.LocalPlayer();
    // If the first thing asked is not a move, the loop below deals with it instead.
    if (table.Buttons().Shown() == ShownButtons::Move) {
        me->AskTruco();  // the bot raises at once whenever it may
    }
    for (int i = 0; i < 10 && !accepted; ++i) {
        RunToLocal();
        if (table.Buttons().Shown() == ShownButtons::TrucoAnswer) {
            const bool canRaise = table.Buttons().Option();
            // Both sides raise for as long as they may, so the stake climbs to the top and can
            // only end in an accept.
            me->TrucoChallengeResponse(canRaise ? TrucoResponse::Raise : TrucoResponse::Accept);
        }
        // RunToLocal does nothing while buttons are showing, so this step keeps the game moving in
        // every round.
        Core::Scheduler::Main().AdvanceToNext();
    }
    EXPECT_TRUE(accepted);
    EXPECT_EQ(dealer.CurrentTurn()->TurnPoints(), 12);
    EXPECT_EQ(dealer.CurrentTurn()->TrucoPointIndex(), 4);
}

TEST_F(BotTable, ABotThatAsksTrucoPlaysNoCardUntilTheChallengeIsSettled) {
    Core::Random::Seed(10);
    FixedBotGame game;
    Open(game);
    FixedBot& bot = *game.bots.at(0);
    bot.askTruco = true;
    int botCards = 0;
    game.GetPlayerByID(1)->CallbackPlayerUseCard.Add([&](Player&, const Card&, bool) { ++botCards; });
    // Wait for the bot's challenge: the local player is asked to answer it.
    for (int i = 0; i < 200; ++i) {
        RunToLocal();
        if (table.Buttons().Shown() == ShownButtons::TrucoAnswer) break;
        // No challenge yet: a card is played so that the game goes on to the bot's next turn.
        game.LocalPlayer()->UseCard(0, false);
    }
    ASSERT_EQ(table.Buttons().Shown(), ShownButtons::TrucoAnswer);
    // Both counts are taken before the answer, so anything the bot did earlier does not matter.
    const int before = botCards;
    const int decisionsBefore = bot.decisions;
    game.LocalPlayer()->TrucoChallengeResponse(TrucoResponse::Accept);
    for (int i = 0; i < 200 && botCards == before; ++i) Core::Scheduler::Main().AdvanceToNext();
    // askTruco is still set, yet the one new decision must now end in a card.
    EXPECT_EQ(botCards, before + 1);
    EXPECT_EQ(bot.decisions, decisionsBefore + 1);  // decided again from scratch after resuming
}

TEST(AIProfileTest, ProfilesGiveNamesAndAvatarsAndChristmasAvatarsInSeason) {
    for (int n : {0, 1}) {
        const AIProfile* profile = AIProfile::Load(n);
        ASSERT_NE(profile, nullptr);
        EXPECT_GE(profile->SpritesXmas().size(), profile->Sprites().size());
        Core::Random::Seed(3);
        // The season source is shared by all profiles, so it is cleared before the plain avatar is
        // drawn and again after the Christmas one.
        AIProfile::SetXmasSource(nullptr);
        const std::string plain = profile->GetSpt();
        // rfind with position 0 tests for a prefix: it gives 0 only if the text begins with it.
        EXPECT_EQ(plain.rfind("truco_avatar_", 0), 0u);
        AIProfile::SetXmasSource([] { return true; });
        EXPECT_EQ(profile->GetSpt().rfind("xmas/truco_avatar_", 0), 0u);
        AIProfile::SetXmasSource(nullptr);
        const std::string name = profile->GetName();
        EXPECT_NE(std::find(profile->Names().begin(), profile->Names().end(), name), profile->Names().end());
    }
    EXPECT_EQ(AIProfile::Load(5), nullptr);
}

}  // namespace
}  // namespace ZQ
