// The expert on its seats: chosen by the match option for every bot seat, partners included; built
// by the level factory over any bot controller; acting after the same human-like pauses as the
// default bots; and in whole matches with the local player every choice it makes is legal. A
// character takes the seat named for it, wears its name and face, greets the table at the first
// deal and says only its own lines.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "ai/bot_factory.h"
#include "ai/character_controller.h"
#include "ai/character_seating.h"
#include "ai/expert/expert_brain.h"
#include "core/log.h"
#include "core/random.h"
#include "game/game_controller.h"

namespace ZQ {
namespace {

// Plays matches without a screen: HeadlessUIGame stands for the interface, and the tests alternate
// the local player's input with AdvanceToNext on the main scheduler, so time moves from one
// scheduled step to the next. The match options, the search budget, the seating plan and the
// scheduler are shared by the whole process. SetUp therefore puts four seats with expert bots in
// place before a GameController is made, and TearDown puts shared settings back for the tests that
// follow. Tests that need other options set them after SetUp and before NewGame.
class ExpertTable : public ::testing::Test {
protected:
    void SetUp() override {
        Core::Scheduler::Main().Reset();
        // Budget() gives access to the one shared value, so the old one is copied before the next
        // line overwrites it, and TearDown writes it back.
        _budget = Expert::ExpertBrain::Budget();
        Expert::ExpertBrain::Budget() = Expert::SearchBudget{600, 24, 80};
        GameSetup::GameMode = GameMode::Paulista;
        GameSetup::RegisterSettings(4, 1, DeckType::Dirty, IronHandType::Visible, TableType::Classic, false);
        GameSetup::SetBotLevel(BotLevel::Expert, false);
    }
    void TearDown() override {
        // TearDown also runs when an ASSERT ends a test early, so a plan set by such a test does
        // not reach the next one.
        CharacterSeating::Clear();
        GameSetup::SetBotLevel(BotLevel::Normal, false);
        GameSetup::RegisterSettings(2, 1, DeckType::Clean, IronHandType::Visible, TableType::Classic, false);
        Expert::ExpertBrain::Budget() = _budget;
        Core::Scheduler::Main().Reset();
    }
    // The local player taps its first card and accepts whatever it is asked.
    void Tap(GameController& game) {
        Player* me = game.LocalPlayer();
        // The buttons are read once, so a call makes at most one action, and none while the table
        // waits for a bot.
        switch (table.Buttons().Shown()) {
            case ShownButtons::Move: me->UseCard(0, false); break;
            case ShownButtons::TrucoAnswer: me->TrucoChallengeResponse(TrucoResponse::Accept); break;
            case ShownButtons::HandOf11Answer: me->HandOf11ChallengeResponse(HandOfElevenResponse::Accept); break;
            case ShownButtons::None: break;
        }
    }
    HeadlessUIGame table;
    Expert::SearchBudget _budget;
};

TEST_F(ExpertTable, TheBotLevelChoosesTheControllerOfEveryBotSeat) {
    for (BotLevel level : {BotLevel::Normal, BotLevel::Expert}) {
        GameSetup::SetBotLevel(level, false);
        GameController game;
        game.NewGame(&table);
        EXPECT_EQ(dynamic_cast<AIController*>(game.ControllerOf(0)), nullptr) << "seat 0 is the local player";
        for (int seat = 1; seat < 4; ++seat) {
            auto* bot = dynamic_cast<AIController*>(game.ControllerOf(seat));
            ASSERT_NE(bot, nullptr);
            // Comparing two booleans checks both directions: a normal seat must not hold an
            // expert, and an expert seat must.
            EXPECT_EQ(dynamic_cast<ExpertController*>(bot) != nullptr, level == BotLevel::Expert) << "seat " << seat;
        }
    }
}

// A bot controller of another kind, as online play derives one: the expert is built over it.
class MarkedBot : public AIController {
public:
    using AIController::AIController;
    // Only counts the call and ignores its arguments, which lets the test pass a default player
    // and card.
    void FinishMyTurn(ZQ::Player&, const Card&, bool) override { ++finished; }
    int finished = 0;
};

TEST_F(ExpertTable, TheFactoryBuildsEitherLevelOverAnyBotController) {
    GameController game;
    game.NewGame(&table);
    Seat seat;
    seat.id = 1;
    auto normal = MakeBotControllerAs<MarkedBot>(BotLevel::Normal, game, seat);
    EXPECT_EQ(dynamic_cast<ExpertBot<MarkedBot>*>(normal.get()), nullptr);
    auto expert = MakeBotControllerAs<MarkedBot>(BotLevel::Expert, game, seat);
    ASSERT_NE(dynamic_cast<ExpertBot<MarkedBot>*>(expert.get()), nullptr);
    Player p;
    expert->FinishMyTurn(p, Card(), false);
    EXPECT_EQ(expert->finished, 1) << "the base controller's own steps stay";
    EXPECT_NE(dynamic_cast<ExpertController*>(MakeBotController(BotLevel::Expert, game, seat).get()), nullptr);
}

TEST_F(ExpertTable, EveryExpertActionComesAfterAFreshPauseInItsRange) {
    Core::Random::Seed(12);
    GameController game;
    game.NewGame(&table);
    game.StartGame();
    Dealer& dealer = *game.GetDealer();
    auto now = [] { return Core::Scheduler::Main().Time(); };
    // Moves: from the seat's turn to its card, truco or fold.
    double asked = -1;
    std::vector<double> pauses;
    // The local player's turn stores -1, the mark for "nothing to time", so its instant taps do
    // not count as pauses.
    dealer.CallbackPlayerStartMove.Add([&](Player& p) { asked = p.SeatId() == 0 ? -1 : now(); });
    // Clears the mark after recording, so a turn gives one pause at most even if several callbacks
    // report it.
    auto acted = [&] {
        if (asked < 0) return;
        pauses.push_back(now() - asked);
        asked = -1;
    };
    // Answers of team B (all experts): from the challenge to the team's answer or raise.
    double challenged = -1;
    std::vector<double> answers;
    auto answered = [&] {
        if (challenged >= 0) answers.push_back(now() - challenged);
        challenged = -1;
    };
    // The order matters: a raise first closes the turn and the open challenge, and only then may
    // start a new one. If team A asks at 10.0 and team B raises at 10.8, an answer of 0.8 is
    // stored and the mark is cleared. Team A's reply to that raise is then not timed.
    dealer.TrucoAskedDispatcher.Add([&](TeamsName team, bool) {
        acted();
        answered();
        if (team == TeamsName::A) challenged = now();
    });
    dealer.CallbackPlayersAcceptedTruco.Add(answered);
    dealer.CallbackPlayersRefusedTruco.Add(answered);
    for (int id = 1; id < 4; ++id) {
        game.GetPlayerByID(id)->CallbackPlayerUseCard.Add([&](Player&, const Card&, bool) { acted(); });
        game.GetPlayerByID(id)->CallbackSkipTurn.Add([&](Player&) { acted(); });
    }
    // The cap keeps a match that never ends from hanging the test, and an empty scheduler leaves
    // the loop at once. Either way the check on the end screen below reports it.
    for (int i = 0; i < 100000 && !table.EndScreenShown(); ++i) {
        Tap(game);
        if (!Core::Scheduler::Main().AdvanceToNext()) break;
    }
    ASSERT_TRUE(table.EndScreenShown());
    // Without these minimum counts the range checks below would pass on empty lists.
    ASSERT_GT(pauses.size(), 20u);
    ASSERT_GT(answers.size(), 0u);
    for (const auto* times : {&pauses, &answers}) {
        // Both start outside the allowed range on the far side, so the first pause replaces them.
        double lo = 10, hi = 0;
        for (double p : *times) {
            // The small margin absorbs rounding, since each pause is the difference of two
            // floating-point times.
            EXPECT_GE(p, 0.5 - 1e-4);
            EXPECT_LE(p, 1.25 + 1e-4);
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
        // A few samples may fall close together by chance, so the spread is judged only from four
        // on.
        if (times->size() > 3) {
            EXPECT_GT(hi - lo, 0.1) << "drawn anew, not one fixed pause";
        }
    }
}

TEST_F(ExpertTable, ExpertPartnersAndOpponentsPlayWholeMatchesWithTheLocalPlayer) {
    int errors = 0;
    // The listener holds a reference to the local counter, so it must be removed before the test
    // returns. The loop uses EXPECT, not ASSERT, so that a failed match still reaches the removal.
    const int listener = Core::Log::AddListener([&](Core::LogLevel level, const std::string&) {
        if (level == Core::LogLevel::Error || level == Core::LogLevel::Warning) ++errors;
    });
    for (int seats : {2, 4, 6}) {
        for (GameMode mode : {GameMode::Paulista, GameMode::Mineiro}) {
            // Each pairing of seats and mode gets a fixed seed, so a failing match can be played
            // again alone.
            Core::Random::Seed(static_cast<std::uint64_t>(seats) * 10 + static_cast<std::uint64_t>(mode));
            GameSetup::GameMode = mode;
            // Replaces the four seats of SetUp for this match. The expert level set there stays in
            // force.
            GameSetup::RegisterSettings(seats, 1, DeckType::Clean, IronHandType::NotVisible, TableType::Classic, false);
            HeadlessUIGame match;
            GameController game;
            game.NewGame(&match);
            game.StartGame();
            for (int i = 0; i < 200000 && !match.EndScreenShown(); ++i) {
                Player* me = game.LocalPlayer();
                if (match.Buttons().Shown() == ShownButtons::Move) me->UseCard(0, false);
                // Declines where Tap accepts, so these matches also go through refused stakes. The
                // buttons are read anew for each test, as the action before may have changed them.
                if (match.Buttons().Shown() == ShownButtons::TrucoAnswer) me->TrucoChallengeResponse(TrucoResponse::Decline);
                if (match.Buttons().Shown() == ShownButtons::HandOf11Answer) me->HandOf11ChallengeResponse(HandOfElevenResponse::Accept);
                if (!Core::Scheduler::Main().AdvanceToNext()) break;
            }
            EXPECT_TRUE(match.EndScreenShown()) << seats << " seats";
            Core::Scheduler::Main().Reset();
        }
    }
    Core::Log::RemoveListener(listener);
    EXPECT_EQ(errors, 0);
}

TEST_F(ExpertTable, CharactersTakeTheirSeatsWearTheirFacesAndSayTheirOwnLines) {
    const auto& all = Character::All();
    const std::vector<std::string> plan{"", all[0]->Id(), all[1]->Id(), all[2]->Id()};
    // The plan has to be in place before NewGame, because the controllers are already checked
    // right after it. Seat 0 has an empty id, as it belongs to the local player.
    CharacterSeating::Set(plan);
    Core::Random::Seed(21);
    auto owned = std::make_unique<GameController>();
    GameController& game = *owned;
    game.NewGame(&table);
    for (int seat = 1; seat < 4; ++seat) {
        auto* bot = dynamic_cast<CharacterController*>(game.ControllerOf(seat));
        ASSERT_NE(bot, nullptr) << "seat " << seat;
        EXPECT_EQ(&bot->GetCharacter(), Character::Find(plan[seat]));
        const auto* panel = dynamic_cast<const HeadlessPlayerUI*>(game.GetPlayerByID(seat)->PlayerUI());
        ASSERT_NE(panel, nullptr);
        // Characters start at seat 1, so seat 1 wears all[0] and seat 3 wears all[2].
        EXPECT_EQ(panel->Name(), all[seat - 1]->Name());
        EXPECT_EQ(panel->Avatar(), all[seat - 1]->Avatar());
    }
    game.StartGame();
    for (int i = 0; i < 200000 && !table.EndScreenShown(); ++i) {
        Tap(game);
        if (!Core::Scheduler::Main().AdvanceToNext()) break;
    }
    ASSERT_TRUE(table.EndScreenShown());
    int spoken = 0;
    for (int seat = 1; seat < 4; ++seat) {
        const Character& c = *Character::Find(plan[seat]);
        const auto& lines = dynamic_cast<const HeadlessPlayerUI*>(game.GetPlayerByID(seat)->PlayerUI())->LinesSaid();
        ASSERT_FALSE(lines.empty()) << c.Id();
        EXPECT_EQ(lines.front(), c.Line(CharacterMoment::Greeting, "en")) << "the first deal is greeted";
        std::set<std::string> own;
        for (CharacterMoment m : {CharacterMoment::Greeting, CharacterMoment::TrucoWon, CharacterMoment::TrucoLost, CharacterMoment::BluffCalled})
            own.insert(c.Line(m, "en"));
        for (const std::string& line : lines) EXPECT_TRUE(own.count(line)) << c.Id() << " said " << line;
        spoken += static_cast<int>(lines.size());
    }
    // Three seats with one greeting each make 3 lines, so a total above that proves that some
    // character spoke again.
    EXPECT_GT(spoken, 3) << "more than the greetings: a truco won or lost gets a line";

    // The finished game is destroyed and the plan cleared before a new game is made, which must
    // then have no character on its bot seats.
    owned.reset();
    CharacterSeating::Clear();
    GameController plain;
    HeadlessUIGame other;
    plain.NewGame(&other);
    for (int seat = 1; seat < 4; ++seat) EXPECT_EQ(dynamic_cast<CharacterController*>(plain.ControllerOf(seat)), nullptr);
}

}  // namespace
}  // namespace ZQ
