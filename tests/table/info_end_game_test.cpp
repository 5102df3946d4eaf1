/*
 * Checks the end-of-match screen by replacing what it reaches outside itself, the profile, the
 * banner and the scene loader, with lambdas that record the request. A test calls ShowResults,
 * then reads the widgets, the recorded banners and the logged events, or clicks a button and
 * follows what it sets off. Leaving happens in two stages: the click asks for the menu scene, and
 * the completion it hands over is kept until the test runs it. The last test derives from the
 * screen to show that single steps can be overridden while ShowResults still drives them.
 */
#include "table/ui_end_game.h"
#include "ui/scene_loader.h"
#include "info_test_fixture.h"

namespace ZQ::Table {
namespace {

using Testing::InfoTest;

class EndGameTest : public InfoTest {
protected:
    void SetUp() override {
        InfoTest::SetUp();
        end = root.Add<UIEndGame>();
        end->LocalPlayerProfile = [] { return EndGameProfile{0, "Marta", "Avatar/Sprites/truco_avatar_0007"}; };
        // The banner reports its size of 320 by 50 before this call returns, so the screen must
        // cope with the answer arriving while it is still asking.
        end->LoadBanner = [this](const std::string& placement, std::function<void(Platform::Vec2)> shown) {
            banners.push_back(placement);
            shown({320, 50});
        };
        end->RemoveBanner = [this] { ++removed; };
        // The completion is stored and not run, which lets a test look at the screen between the
        // request for the menu and its arrival.
        UI::SceneLoader::SetLoader([this](ZQ_Scenes scene, std::function<void()> onLoaded) {
            loads.push_back(scene);
            pending = std::move(onLoaded);
        });
    }
    void TearDown() override {
        // The loader is set through a static call and its lambda captures this fixture, so leaving
        // it in place would let a later test call into a destroyed object.
        UI::SceneLoader::SetLoader(nullptr);
        InfoTest::TearDown();
    }
    UIEndGame* end = nullptr;
    std::vector<std::string> banners;
    std::vector<ZQ_Scenes> loads;
    std::function<void()> pending;
    int removed = 0;
};

struct ResultCase {
    bool win;
    GameMode mode;
    const char* sound;
    const char* event;
    const char* logo;
};

class EndGameResultTest : public EndGameTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(EndGameResultTest, ShowsTheResultWithTheLocalPlayer) {
    const ResultCase& c = GetParam();
    GameSetup::GameMode = c.mode;
    // The winning team and the win flag change together here; the derived-screen test below pairs
    // team B with a win.
    end->ShowResults(c.win ? TeamsName::A : TeamsName::B, c.win);
    EXPECT_TRUE(end->visible);
    EXPECT_TRUE(end->ExitButton()->interactable);
    EXPECT_TRUE(end->PlayAgainButton()->interactable);
    EXPECT_EQ(end->ResultText(0)->visible, c.win);
    EXPECT_EQ(end->ResultText(1)->visible, !c.win);
    EXPECT_EQ(end->Logo()->Picture(), c.logo);
    EXPECT_TRUE(Playing(c.sound));
    // Comparing the whole list also catches an event that is logged twice or an extra one beside
    // it.
    EXPECT_EQ(events, (std::vector<std::string>{c.event}));
    ASSERT_EQ(end->PlayersList().size(), 1u);
    const UIProfileEndGame* entry = end->PlayersList()[0];
    // Name is built from the seat number, while ProfileName carries the name given by the profile.
    EXPECT_EQ(entry->Name(), "Player 0");
    EXPECT_EQ(entry->ProfileName(), "Marta");
    EXPECT_EQ(entry->ProfilePicture(), "Avatar/Sprites/truco_avatar_0007");
    EXPECT_EQ(entry->CrownShown(), c.win);
    EXPECT_EQ(banners, (std::vector<std::string>{"Banner_EndGameResult"}));
}

INSTANTIATE_TEST_SUITE_P(Results, EndGameResultTest,
                         ::testing::Values(ResultCase{true, GameMode::Paulista, "you_win", "Match:EndGame:Win:Paulista:Offline", "Logos/logo_paulista"},
                                           ResultCase{false, GameMode::Mineiro, "you_lost", "Match:EndGame:Lose:Mineiro:Offline", "Logos/logo_mineiro"}));

TEST_F(EndGameTest, ShowingAgainReplacesTheEntriesAndInitializeClearsThem) {
    end->ShowResults(TeamsName::A, true);
    // Shown again without Initialize in between, so the second call itself has to drop the first
    // entry; otherwise the list would hold two.
    end->ShowResults(TeamsName::B, false);
    ASSERT_EQ(end->PlayersList().size(), 1u);
    EXPECT_FALSE(end->PlayersList()[0]->CrownShown());
    EXPECT_EQ(end->WinnerTeam(), TeamsName::B);
    end->Initialize();
    EXPECT_FALSE(end->visible);
    EXPECT_TRUE(end->PlayersList().empty());
    // The list and the node's children are checked separately, because emptying the list of
    // pointers alone would leave the old entries in the tree.
    EXPECT_EQ(end->Find("Panel/Content/Profiles")->Children().size(), 0u) << "the entries are destroyed";
    EXPECT_EQ(removed, 1) << "hiding the screen removes the banner";
}

TEST_F(EndGameTest, AnEntryWithoutAPictureKeepsTheBlankAvatar) {
    end->LocalPlayerProfile = [] { return EndGameProfile{3, "Bot", ""}; };
    end->ShowResults(TeamsName::A, true);
    // The number comes from the profile's seat, 3, and not from the entry's place in the list,
    // which is 0.
    EXPECT_EQ(end->PlayersList()[0]->Name(), "Player 3");
    EXPECT_EQ(end->PlayersList()[0]->ProfilePicture(), "");
}

TEST_F(EndGameTest, PlayAgainAsksTheTableForAFreshMatch) {
    int again = 0;
    end->CallbackPlayAgain = [&] {
        ++again;
        end->Initialize();  // what the game controller's reset does to this screen
    };
    end->ShowResults(TeamsName::A, true);
    // ShowResults has logged its own event by now; clearing the list leaves just what the click
    // adds.
    events.clear();
    end->PlayAgainButton()->OnClick.Raise();
    EXPECT_EQ(again, 1);
    EXPECT_FALSE(end->visible);
    EXPECT_EQ(events, (std::vector<std::string>{"Match:EndGame:PlayAgain"}));
    // The count is a lower bound because the reset in the callback removes the banner, and the
    // click may do so too.
    EXPECT_GE(removed, 1);
}

TEST_F(EndGameTest, LeavingLoadsTheMenuOnceAndStopsTheTableMusicWhenLoaded) {
    Audio::SoundManager::PlaySoundLoop("game_music", 1.0f, 1.0f, 2);
    ASSERT_TRUE(Playing("game_music"));
    end->ShowResults(TeamsName::A, false);
    events.clear();
    end->ExitButton()->OnClick.Raise();
    end->ExitButton()->Update(0);
    EXPECT_FALSE(end->ExitButton()->interactable) << "no second choice while the menu loads";
    EXPECT_FALSE(end->PlayAgainButton()->interactable);
    EXPECT_EQ(loads, (std::vector<ZQ_Scenes>{ZQ_Scenes::MAIN_MENU}));
    EXPECT_EQ(events, (std::vector<std::string>{"Match:EndGame:Leave"}));
    EXPECT_TRUE(Playing("game_music")) << "the music plays on until the menu is in";
    // Stops the test if no completion was handed over, since calling an empty std::function
    // throws.
    ASSERT_TRUE(pending);
    // With the end screen out of the tree, the completion has to stop the music without relying on
    // it, and `end` must not be used from here on.
    root.ClearChildren();  // the table scene is gone by the time the menu is active
    pending();
    Audio::SoundManager::Update();
    EXPECT_FALSE(Playing("game_music"));
}

// The online end screen replaces single steps; the base always calls them through the virtual entry.
class OnlineEndGame : public UIEndGame {
public:
    void SendAnalytics(bool humanIsWinner) override { LogAnalytics(humanIsWinner, "Online"); }
    void SetPlayersProfile() override {
        // Seats 0 and 2 leave a gap on purpose of the check below: the second entry reads Player
        // 2, not Player 1.
        for (int seat : {0, 2}) AddPlayerProfile({seat, "P" + std::to_string(seat), ""});
    }
};

TEST_F(EndGameTest, ADerivedScreenReplacesSingleSteps) {
    // The fixture's own screen goes first, so that Instance can be checked against the derived one
    // alone.
    root.RemoveChild(end);
    auto* online = root.Add<OnlineEndGame>();
    EXPECT_EQ(UIEndGame::Instance(), online);
    online->ShowResults(TeamsName::B, true);
    // Team B won, yet the event says Win: the outcome follows the flag, not the team. The mode is
    // not set in this test, so Paulista must already be in force after the set-up.
    EXPECT_EQ(events, (std::vector<std::string>{"Match:EndGame:Win:Paulista:Online"}));
    ASSERT_EQ(online->PlayersList().size(), 2u);
    EXPECT_EQ(online->PlayersList()[1]->Name(), "Player 2");
    EXPECT_NE(online->PlayersList()[0]->position.x, online->PlayersList()[1]->position.x) << "side by side";
}

}  // namespace
}  // namespace ZQ::Table
