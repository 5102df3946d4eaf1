// The loading overlay over a real window (SDL's offscreen driver): held activation, the
// completion action of the latest load, and the seasonal logo and frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/global_remote_vars.h"
#include "core/routines.h"
#include "platform/app.h"
#include "platform/tween.h"
#include "ui/scene_loader.h"
#include "ui/splash/ui_loading.h"
#include "ui/splash/ui_seasonal_images_settings.h"

namespace {

using namespace ZQ;
using ZQ::UI::UILoading;

// A scene that loads nothing but still takes four steps, so a load lasts long enough for the
// overlay to be seen at work.
class StepsScene : public Platform::Scene {
public:
    int LoadSteps() const override { return 4; }
    void LoadStep(int) override {}
};

class LoadingOverlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL picks its drivers when it is initialised, so both variables must be set before Init;
        // the last argument replaces any value already there.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        app = new Platform::App();
        Platform::AppOptions options;
        options.paced = false;
        ASSERT_TRUE(app->Init(options));
        for (ZQ_Scenes s : {ZQ_Scenes::MAIN_MENU, ZQ_Scenes::GAME_OFFLINE}) app->Scenes().Register(s, [] { return std::make_unique<StepsScene>(); });
        UILoading::Install();
    }
    static void TearDownTestSuite() {
        // The loader goes before the app, so that no load can be started on an app that no longer
        // exists.
        UI::SceneLoader::SetLoader(nullptr);
        delete app;
        app = nullptr;
    }
    // The app is shared by the whole suite, but the season set by one test must not reach the
    // next.
    void TearDown() override { App::GlobalRemoteVars::Reset(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Frame(1.0f / 60.0f);
    }
    // Static because one app serves all tests of the suite and is made before the first fixture
    // object exists.
    static inline Platform::App* app = nullptr;
};

TEST_F(LoadingOverlayTest, TheLatestLoadsCompletionRunsOnceTheSceneIsActive) {
    std::vector<std::string> ran;
    UI::SceneLoader::Load(ZQ_Scenes::GAME_OFFLINE, [&] { ran.push_back("first"); });
    Frames(1);
    ASSERT_TRUE(UILoading::Exists());
    EXPECT_TRUE(UILoading::Instance()->visible);
    EXPECT_TRUE(UILoading::Instance()->IsLoading());
    // This load arrives one frame after the first, while that one is still running, so "first"
    // must never be recorded.
    UI::SceneLoader::Load(ZQ_Scenes::MAIN_MENU, [&] {
        ran.push_back("second");
        EXPECT_EQ(app->Scenes().ActiveId(), int(ZQ_Scenes::MAIN_MENU)) << "the new scene is active when its completion runs";
    });
    // Twelve frames cover the four steps and the activation. Loading ends before the overlay
    // disappears, so visibility is checked only after 20 more frames, a third of a second.
    Frames(12);
    EXPECT_EQ(ran, std::vector<std::string>{"second"}) << "a newer load replaces the pending completion";
    EXPECT_FALSE(UILoading::Instance()->IsLoading());
    Frames(20);
    EXPECT_FALSE(UILoading::Instance()->visible) << "the overlay fades away once done";
}

TEST_F(LoadingOverlayTest, TheOverlayWearsTheSeasonsLogoAndFrame) {
    // The season is applied before the load, and one frame later the overlay must already show it.
    App::GlobalRemoteVars::ApplyRemoteSettings({App::GlobalRemoteVars::ConfigOrigin::Remote, "production", Core::Json{{"season-event-type", "carnival"}}});
    UI::SceneLoader::Load(ZQ_Scenes::GAME_OFFLINE, nullptr);
    Frames(1);
    EXPECT_EQ(UILoading::Instance()->Logo()->Picture(), "Logos/logo_carnival");
    EXPECT_EQ(UILoading::Instance()->Frame()->Picture(), "Table/Frames/frame_classic_carnival");
    // Half a second lets the load and the fade finish, so the shared app does not carry them into
    // another test.
    Frames(30);
}

TEST(SeasonalImagesTest, EachSeasonHasItsLogoAndFrames) {
    const auto& looks = UI::UISeasonalImagesSettings::Current();
    using S = App::SeasonalEventsType;
    EXPECT_EQ(looks.GetSeasonalLogo(S::None), "Logos/logo_normal");
    EXPECT_EQ(looks.GetSeasonalLogo(S::Xmas), "Logos/logo_xmas");
    EXPECT_EQ(looks.GetTableFrame(TableType::Alternative, S::Carnival), "Table/Frames/frame_alternative_carnival");
    EXPECT_EQ(looks.GetTableFrame(TableType::Classic, S::Halloween), "Table/Frames/frame_classic_halloween");
    // A table type cast from 7 has no frame, and the answer is an empty path rather than another
    // table's picture.
    EXPECT_EQ(looks.GetTableFrame(static_cast<TableType>(7), S::Easter), "");
}

}  // namespace
