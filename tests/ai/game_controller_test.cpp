// The offline game controller: a whole match with the local seat driven by taps, its waits, the
// seats it builds, play again and leaving.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <latch>
#include <set>
#include <thread>
#include <unistd.h>

#include "core/log.h"
#include "core/random.h"
#include "core/resources.h"
#include "engine/feedback.h"
#include "engine/local_player_controller.h"
#include "game/game_controller.h"

namespace ZQ {
namespace {

// Plays offline matches on the scheduler's virtual time, with the test standing in for the person
// at the local seat. Open writes the match options, builds a controller on the shared table and
// starts it; PlayToEnd then alternates a tap with one scheduler step until the end screen shows.
// Sounds are stored with the virtual time they were played at. The options, the scheduler and the
// sound sink outlive a test, so the fixture puts them back afterwards.
class OfflineMatch : public ::testing::Test {
protected:
    void SetUp() override {
        Core::Scheduler::Main().Reset();
        Feedback::SetSoundSink([this](const std::string& s) { sounds.emplace_back(Core::Scheduler::Main().Time(), s); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture is destroyed.
        Feedback::SetSoundSink(nullptr);
        GameSetup::RegisterSettings(2, 1, DeckType::Clean, IronHandType::Visible, TableType::Classic, false);
        Core::Scheduler::Main().Reset();
    }

    void Open(int seats, int sets, GameMode mode = GameMode::Paulista, DeckType deck = DeckType::Clean) {
        GameSetup::GameMode = mode;
        GameSetup::RegisterSettings(seats, sets, deck, IronHandType::Visible, TableType::Classic, false);
        game = std::make_unique<GameController>();
        game->NewGame(&table);
        game->StartGame();
    }

    // The player taps: the first card when it is its move, and accepts whatever it is asked.
    void Tap() {
        Player* me = game->LocalPlayer();
        switch (table.Buttons().Shown()) {
            // The counter goes up only when hiding is allowed, because && stops early otherwise.
            // Every third such move, at counts 3, 6 and so on, is played hidden.
            case ShownButtons::Move: me->UseCard(0, game->GetDealer()->CanHideCard() && ++taps % 3 == 0); break;
            case ShownButtons::TrucoAnswer: me->TrucoChallengeResponse(TrucoResponse::Accept); break;
            case ShownButtons::HandOf11Answer: me->HandOf11ChallengeResponse(HandOfElevenResponse::Accept); break;
            case ShownButtons::None: break;
        }
    }

    // Tapping comes before the step, so a shown question is answered before time moves on. The
    // result is false when the scheduler cannot advance or the steps run out before the end
    // screen.
    bool PlayToEnd(int maxSteps = 400000) {
        auto& s = Core::Scheduler::Main();
        for (int i = 0; i < maxSteps && !table.EndScreenShown(); ++i) {
            Tap();
            if (!s.AdvanceToNext()) break;
        }
        return table.EndScreenShown();
    }

    HeadlessUIGame table;
    std::unique_ptr<GameController> game;
    std::vector<std::pair<double, std::string>> sounds;
    int taps = 0;
};

TEST_F(OfflineMatch, TheLocalPlayerPlaysAWholeMatchByTapsAgainstBots) {
    for (int seats : {2, 4, 6}) {
        Core::Random::Seed(100 + seats);
        Core::LogCapture log;
        Open(seats, 3, GameMode::Mineiro, DeckType::Dirty);
        ASSERT_TRUE(PlayToEnd()) << seats << " seats";
        EXPECT_EQ(log.Count(Core::LogLevel::Error), 0);
        const TeamsName winner = game->GetDealer()->GameMatch().GetMatchWinner();
        EXPECT_EQ(table.Winner(), winner);
        EXPECT_EQ(table.LocalTeamWon(), winner == TeamsName::A);
        // More than three means that at least one card was played hidden. The count is not reset
        // between the three matches.
        EXPECT_GT(taps, 3);
        // Open constructs the next controller before the pointer releases this one, so the old
        // match is disposed of first. The table is reused too, and an end screen still showing
        // would make PlayToEnd return at once without playing.
        game->Dispose();
        table.ResetEndScreen();
    }
}

TEST_F(OfflineMatch, SeatsAlternateTeamsAndOnlySeatZeroIsHuman) {
    Core::Random::Seed(1);
    Open(6, 1);
    for (int id = 0; id < 6; ++id) {
        Player* p = game->GetPlayerByID(id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->TeamName(), id % 2 ? TeamsName::B : TeamsName::A);
        // On team A, seat 0 weighs 3 against 1 + 1 for its partners in seats 2 and 4.
        EXPECT_EQ(p->VoteWeight(), id == 0 ? 3 : 1);
        EXPECT_EQ(dynamic_cast<LocalPlayerController*>(game->ControllerOf(id)) != nullptr, id == 0);
        EXPECT_FALSE(table.Panel(id).Name().empty());
        EXPECT_EQ(table.Panel(id).Color(), id % 2 ? "#D63A3A" : "#F2C12E");
    }
    EXPECT_TRUE(game->RevealPlayerCard(0));
    EXPECT_FALSE(game->RevealPlayerCard(1));
}

TEST_F(OfflineMatch, TheNextSeatMovesHalfASecondAfterTheCardLandsAndTheLocalMoveEndsWithItsSound) {
    Core::Random::Seed(8);
    Open(2, 1);
    Dealer& dealer = *game->GetDealer();
    // A negative time means no card has landed since the last move began.
    double landed = -1;
    std::vector<double> gaps;
    dealer.CallbackPlayerEndsMove.Add([&](Player&) { landed = Core::Scheduler::Main().Time(); });
    dealer.CallbackPlayerStartMove.Add([&](Player&) {
        // Moves that start while the dealer's movement count is zero are left out of the
        // half-second check. Clearing the time afterwards pairs each landing with at most one
        // start.
        if (landed >= 0 && dealer.PlayersMovements() > 0) gaps.push_back(Core::Scheduler::Main().Time() - landed);
        landed = -1;
    });
    int localMoves = 0;
    dealer.CallbackPlayerEndsMove.Add([&](Player& p) { localMoves += p.SeatId() == 0; });
    ASSERT_TRUE(PlayToEnd());
    ASSERT_FALSE(gaps.empty());
    for (double g : gaps) EXPECT_NEAR(g, 0.5, 1e-4);
    const auto endHands = std::count_if(sounds.begin(), sounds.end(), [](auto& s) { return s.second == "end_hand"; });
    // The totals must match over the whole match, so an extra sound for a bot's card would fail
    // here as surely as a missing one.
    EXPECT_EQ(endHands, localMoves);
}

TEST_F(OfflineMatch, PlayAgainStartsFreshAndLeavingDisposesEverything) {
    Core::Random::Seed(21);
    Open(2, 1);
    ASSERT_TRUE(PlayToEnd());
    std::set<int> firstSeats;
    // The seed is fixed, so these eight replays draw the same first seats on each run, and both
    // seats must turn up among them.
    for (int i = 0; i < 8; ++i) {
        game->ResetMatch();
        EXPECT_FALSE(table.EndScreenShown());
        auto set = game->GetDealer()->CurrentSet();
        EXPECT_EQ(set->Team_A_Score() + set->Team_B_Score(), 0);
        EXPECT_EQ(game->GetDealer()->GameMatch().CurrentSetIndex(), 0);
        firstSeats.insert(game->GetDealer()->PlayerToStart());
        ASSERT_TRUE(PlayToEnd());
    }
    EXPECT_EQ(firstSeats.size(), 2u);  // the first seat is drawn anew each match

    bool left = false;
    game->SetLeaveHandler([&] { left = true; });
    game->LeaveGame();
    EXPECT_TRUE(left);
    EXPECT_FALSE(game->GameStarted());
    EXPECT_EQ(game->GetDealer(), nullptr);
    EXPECT_TRUE(game->Players().empty());
    // Leaving must also end the match's scheduled work, or it could still run after the dealer is
    // gone.
    EXPECT_EQ(Core::Scheduler::Main().ActiveCount(), 0u);
}

TEST_F(OfflineMatch, AnUnusableRulesRecordKeepsTheMatchFromStarting) {
    Core::LogCapture log;
    // The process id keeps test processes running side by side out of each other's folder.
    const auto empty = std::filesystem::temp_directory_path() / ("quillo-empty-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    // The root changes before the options are registered and the match is opened, so the rules
    // record is looked up in the empty folder.
    Core::Resources::SetRoot(empty);
    GameSetup::RegisterSettings(2, 1, DeckType::Clean, false);
    GameController broken;
    broken.NewGame(&table);
    broken.StartGame();
    EXPECT_FALSE(broken.GameStarted());
    EXPECT_EQ(broken.GetDealer(), nullptr);
    EXPECT_TRUE(log.Contains(Core::LogLevel::Error, "Game Settings/Paulista/Paulista Truco Clean"));
    // The checks above are EXPECTs, which do not return on failure, so the root is still put back
    // for later tests.
    Core::Resources::SetRoot({});
    std::filesystem::remove_all(empty);
}

// The simulator runs a table on each thread: each thread's seats find their own controller.
TEST(GameControllerInstance, EachThreadHasItsOwn) {
    // The first latch holds both threads until both controllers exist, so a shared instance would
    // show up as a mismatch. The second keeps both alive until both have checked.
    std::latch bothCreated(2), bothChecked(2);
    std::atomic<int> mismatches{0};
    auto table = [&] {
        Core::LogCapture log;
        GameController mine;
        bothCreated.arrive_and_wait();
        if (GameController::Instance() != &mine) ++mismatches;
        if (log.Contains("replaces the first")) ++mismatches;
        bothChecked.arrive_and_wait();
    };
    std::thread other(table);
    // The second table runs on this thread and must come after the other thread is started, since
    // each latch waits for two arrivals.
    table();
    other.join();
    EXPECT_EQ(mismatches, 0);
    Core::LogCapture log;
    EXPECT_EQ(GameController::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(Core::LogLevel::Error, "Instance was not initialized yet"));
}

TEST_F(OfflineMatch, PlayerLookupsBySavedData) {
    Core::Random::Seed(2);
    Open(4, 1);
    // One id is saved as a number and the other as text, yet both are found by their text form.
    game->GetPlayerByID(2)->SaveData("OnlineID", 4242);
    game->GetPlayerByID(3)->SaveData("OnlineID", std::string("77"));
    EXPECT_EQ(game->GetPlayerByData("OnlineID", "4242"), game->GetPlayerByID(2));
    EXPECT_EQ(game->GetPlayerByData("OnlineID", "77"), game->GetPlayerByID(3));
    EXPECT_EQ(game->GetPlayerByData("OnlineID", "1"), nullptr);
    EXPECT_EQ(game->GetCardAsset("H7").Name(), "H7");
}

}  // namespace
}  // namespace ZQ
