/*
 * Most tests here drive one App that the whole suite shares: they push SDL events or start tweens
 * and routines, then step App::Frame by hand with a delta of 1/60 second and check what moved,
 * what was reported and whether anything was drawn. The scene, its button and the picture cache
 * carry over from test to test, so a test takes down the nodes and handlers it adds and compares
 * counts with a starting value. Pixel results come from FrameVariety or a saved screenshot. The
 * canvas and device tests call static functions and need no App.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "core/redraw.h"
#include "core/routines.h"
#include "platform/app.h"
#include "platform/device.h"
#include "platform/render_context.h"
#include "platform/ui_button.h"
#include "platform/ui_cached_layer.h"
#include "platform/ui_image.h"

using namespace ZQ::Platform;

namespace {

class ButtonScene : public Scene {
public:
    // With anchors and pivot at zero, position is the button's top left corner in canvas units.
    // The click handler counts on the scene itself, so the count keeps growing for as long as this
    // scene is active.
    void LoadStep(int) override {
        button = Root().Add<UIButton>("Play", "Play");
        button->SetAnchors({0, 0}, {0, 0});
        button->pivot = {0, 0};
        button->position = {100, 200};
        button->size = {400, 200};
        button->OnClick.Add([this] { ++clicks; });
    }
    UIButton* button = nullptr;
    int clicks = 0;
};

// One window on SDL's offscreen driver for the whole suite: SDL does not like being started twice.
class AppTest : public ::testing::Test {
protected:
    // The driver variables must be set before Init, because SDL picks its drivers when its
    // subsystems start. The scene has to be registered under 7 before LoadNow can build it, and
    // LoadNow leaves it active for the tests.
    static void SetUpTestSuite() {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        app = new App();
        AppOptions options;
        options.paced = false;
        ASSERT_TRUE(app->Init(options));
        app->Scenes().Register(7, [] { return std::make_unique<ButtonScene>(); });
        ASSERT_TRUE(app->Scenes().LoadNow(7));
    }
    static void TearDownTestSuite() {
        delete app;
        app = nullptr;
    }
    // The cast is unchecked: it holds only while a ButtonScene is the active scene, so a test that
    // loads another kind of scene must not call this.
    static ButtonScene& Scene() { return static_cast<ButtonScene&>(*app->Scenes().Active()); }
    // SDL copies the event into its queue, so a caller may change the same variable and push it
    // again. Nothing reacts until the next Frame.
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    static inline App* app = nullptr;
};

TEST_F(AppTest, CanvasIs1920HighAndFollowsTheWindowShape) {
    EXPECT_FLOAT_EQ(app->CanvasSize().y, 1920);
    EXPECT_FLOAT_EQ(app->CanvasSize().x, 1080);
    EXPECT_FLOAT_EQ(app->PixelsPerUnit(), 0.5f);
    // At half a pixel per unit, window point 270, 480 is 270 / 0.5 = 540 across and 480 / 0.5 =
    // 960 down, the middle of the canvas.
    Vec2 c = app->WindowToCanvas(270, 480);
    EXPECT_FLOAT_EQ(c.x, 540);
    EXPECT_FLOAT_EQ(c.y, 960);
}

// Any phone fits the 1080 x 1920 design across: a window narrower than 9:16 makes the canvas taller
// instead of narrower; a wider one keeps it 1920 high.
TEST(CanvasTest, TheCanvasIsAtLeast1080WideAnd1920High) {
    struct Case {
        float w, h;
        Vec2 canvas;
    };
    // For 432 x 960 the width decides: 432 / 1080 = 0.4 pixels per unit, and 960 / 0.4 = 2400
    // units high. For 1280 x 720 the height decides: 720 / 1920 = 0.375, and 1280 / 0.375 is about
    // 3413 units wide.
    for (const Case& c : {Case{540, 960, {1080, 1920}}, Case{432, 960, {1080, 2400}}, Case{9, 21, {1080, 2520}},
                          Case{1280, 720, {1920.0f * 16 / 9, 1920}}, Case{2560, 1080, {1920.0f * 2560 / 1080, 1920}}}) {
        const Vec2 canvas = App::CanvasFor(c.w, c.h);
        EXPECT_NEAR(canvas.x, c.canvas.x, 0.01f) << c.w << " x " << c.h;
        EXPECT_NEAR(canvas.y, c.canvas.y, 0.01f) << c.w << " x " << c.h;
    }
}

TEST_F(AppTest, FramesDriveRoutinesAndAnimationsWithTheirDelta) {
    ZQ::Core::Routines owner;
    bool waited = false;
    owner.Delay(0.5f, [&] { waited = true; });
    float alpha = 1;
    Tweens tweens;
    tweens.Value(1, 0, 0.5f, [&](float v) { alpha = v; });
    // Twenty frames are 0.33 seconds, short of the 0.5 both timers need; the twelve further on
    // bring it to 0.53. The tween must then stand at exactly 0, not merely near it.
    for (int i = 0; i < 20; ++i) app->Frame(1.0f / 60);
    EXPECT_FALSE(waited);
    EXPECT_GT(alpha, 0);
    for (int i = 0; i < 12; ++i) app->Frame(1.0f / 60);
    EXPECT_TRUE(waited);
    EXPECT_EQ(alpha, 0);
}

TEST_F(AppTest, MouseEventsReachControlsThroughTheCanvasMapping) {
    // Other tests share this scene, so the click is counted from here and not from zero.
    int before = Scene().clicks;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 150;  // canvas 300, 400: inside the button at 100..500, 200..400
    e.button.y = 150;
    Push(e);
    app->Frame(1.0f / 60);
    e.type = SDL_MOUSEBUTTONUP;
    Push(e);
    app->Frame(1.0f / 60);
    EXPECT_EQ(Scene().clicks, before + 1);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = 20;  // canvas 40: left of the button
    Push(e);
    app->Frame(1.0f / 60);
    EXPECT_FALSE(app->Input().IsPointerOverUI());
    // The release ends the press that began outside the button, so no held button is left for the
    // next test.
    e.type = SDL_MOUSEBUTTONUP;
    Push(e);
    app->Frame(1.0f / 60);
    EXPECT_EQ(Scene().clicks, before + 1);
}

TEST_F(AppTest, PauseResumeAndBackKeyAreReported) {
    std::vector<bool> pauses;
    auto sub = app->OnApplicationPause.Add([&](bool p) { pauses.push_back(p); });
    int backs = 0;
    auto backSub = app->Input().OnBack.Add([&] { ++backs; });
    app->Frame(1.0f / 60);  // the first frame is drawn: window events now count
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(app->Window());
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    Push(e);
    Push(e);  // a second minimise is not a second pause
    app->Frame(1.0f / 60);
    EXPECT_TRUE(app->IsPaused());
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    Push(e);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    app->Frame(1.0f / 60);
    app->Frame(1.0f / 60);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(backs, 1);
    // Both handlers capture locals by reference while the App lives on, so they must be removed
    // before this test returns.
    app->OnApplicationPause.Remove(sub);
    app->Input().OnBack.Remove(backSub);
}

TEST_F(AppTest, ScreenshotOfTheFrameIsNotBlank) {
    app->Frame(1.0f / 60);
    double share = 0;
    std::size_t colours = 0;
    app->FrameVariety(share, colours);
    EXPECT_GT(share, 0.01) << "the button is drawn over the background";
    EXPECT_GT(colours, 2u);
}

TEST_F(AppTest, AFrameDrawsOnlyWhenSomethingChanged) {
    auto frame = [] { return app->Frame(1.0f / 60); };
    // Frame returns whether it drew. This runs off whatever earlier tests left moving until one
    // frame draws nothing, and the limit of 600 keeps a scene that never settles from hanging the
    // test.
    for (int i = 0; i < 600 && frame(); ++i) {
    }
    EXPECT_FALSE(frame()) << "nothing moves, nothing is drawn";
    EXPECT_FALSE(frame());
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;  // a pointer passing over with no button down changes nothing
    motion.motion.x = 10;
    motion.motion.y = 10;
    Push(motion);
    EXPECT_FALSE(frame());

    float value = 0;
    Tweens tweens;
    tweens.Value(0, 1, 0.1f, [&](float v) { value = v; });
    int drawn = 0;
    // A tween of 0.1 seconds lasts six frames of 1/60. The three frames after it let it land on
    // its end value and the drawing settle before idleness is checked again.
    for (int i = 0; i < 6; ++i) drawn += frame() ? 1 : 0;
    EXPECT_EQ(drawn, 6) << "an animation draws every frame it runs";
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(frame());

    ZQ::Core::Redraw::Request();  // a network message, say
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());

    ZQ::Core::Routines routines;
    routines.NextFrame([] {});
    EXPECT_TRUE(frame()) << "a routine that ran may have changed what shows";
    EXPECT_FALSE(frame());
    EXPECT_GT(app->Stats().IdleCount(), 0u);
}

TEST_F(AppTest, ASlowDecorationAloneIsDrawnAtACalmerRate) {
    for (int i = 0; i < 600 && app->Frame(1.0f / 60); ++i) {
    }
    float value = 0;
    Tweens tweens;
    tweens.Value(0, 1, 2.0f, [&](float v) { value = v; }).SetAmbient();
    int drawn = 0;
    // Sixty frames are one second, half of the tween's two, so a linear value would be near 0.5.
    // Drawing every third frame gives 20, inside the bounds of 15 and 22.
    for (int i = 0; i < 60; ++i) drawn += app->Frame(1.0f / 60) ? 1 : 0;
    EXPECT_GE(drawn, 15);
    EXPECT_LE(drawn, 22) << "about 20 frames a second rather than 60";
    EXPECT_GT(value, 0.4f) << "its value still moves every frame";
}

TEST_F(AppTest, PicturesOfALimitedFolderAreKeptAtTheirDrawnSize) {
    ResourceCache& pictures = app->Render().Resources();
    pictures.LimitWidth("Cards/", 250);
    pictures.SetPixelScale(0.5f);
    TexturePtr card = pictures.Texture("Cards/Default/H7");
    TexturePtr felt = pictures.Texture("Table/table_classic");
    ASSERT_TRUE(card && felt);
    EXPECT_EQ(card->Width(), 400);
    EXPECT_EQ(card->BuiltWidth(), 125) << "250 units at half a pixel each";
    EXPECT_EQ(felt->BuiltWidth(), felt->Width()) << "outside the folder, the file's size";
    pictures.SetPixelScale(1.0f);  // the window grew
    EXPECT_EQ(card->BuiltWidth(), 250) << "made again, sharper, in place";
    // Half a pixel per unit is also the window's own scale, so the shared cache is left matching
    // it.
    pictures.SetPixelScale(0.5f);
    EXPECT_EQ(card->BuiltWidth(), 250) << "a smaller window keeps the larger copy";
}

TEST_F(AppTest, OnlyAPictureWithASeeThroughMiddleHasAHole) {
    ResourceCache& pictures = app->Render().Resources();
    TexturePtr frame = pictures.Texture("Table/Frames/frame_classic_normal");
    TexturePtr felt = pictures.Texture("Table/table_classic");
    TexturePtr card = pictures.Texture("Cards/Default/back");
    ASSERT_TRUE(frame && felt && card);
    // The hole is measured in fractions of the picture: it must be over 0.8 each way yet leave a
    // border at the left and right. A width of zero means no hole.
    const Rect hole = frame->Hole();
    EXPECT_GT(hole.w, 0.8f);
    EXPECT_GT(hole.h, 0.8f);
    EXPECT_GT(hole.x, 0.0f);
    EXPECT_LT(hole.x + hole.w, 1.0f);
    EXPECT_EQ(felt->Hole().w, 0.0f) << "opaque";
    EXPECT_EQ(card->Hole().w, 0.0f) << "a card is opaque in the middle";
}

// An avatar is drawn as a disc: outside the circle inscribed in the picture the window shows what
// is behind it, inside it the picture.
TEST_F(AppTest, ARoundPictureIsCutToItsCircle) {
    UINode& root = Scene().Root();
    auto* avatar = root.Add<UIImage>("Avatar", "Table/table_classic");
    avatar->SetAnchors({0, 0}, {0, 0});
    avatar->pivot = {0, 0};
    avatar->position = {600, 1000};
    avatar->size = {400, 400};
    avatar->roundPicture = true;
    const auto file = std::filesystem::temp_directory_path() / "quillo-round-picture.png";
    // No Frame runs after the image is added, so the screenshot itself has to include it.
    ASSERT_TRUE(app->SaveScreenshot(file));
    SDL_Surface* shot = IMG_Load(file.string().c_str());
    ASSERT_NE(shot, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ABGR8888, 0);
    // The pitch is in bytes and may include padding, so it is divided by 4 to step through rows of
    // 32-bit pixels.
    auto pixel = [rgba](int x, int y) { return static_cast<const Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x]; };
    // Half a pixel per unit: the picture covers pixels 300..500 across and 500..700 down.
    const Uint32 behind = pixel(290, 490), corner = pixel(304, 504), middle = pixel(400, 600);
    EXPECT_EQ(corner, behind) << "the corner is cut away";
    EXPECT_NE(middle, behind) << "the middle is the picture";
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(shot);
    std::filesystem::remove(file);
    root.RemoveChild(avatar);
}

TEST_F(AppTest, ACachedLayerDrawsItsChildrenOnceAndLetsTheirPicturesGo) {
    auto* layer = Scene().Root().Add<UICachedLayer>("Layer");
    layer->Stretch();
    layer->order = -10;
    auto* felt = layer->Add<UIImage>("Felt", "Table/table_classic");
    felt->Stretch();
    for (int i = 0; i < 3; ++i) {
        // Without a request an unchanged scene may skip drawing, and a count of one would then
        // prove nothing about the layer.
        ZQ::Core::Redraw::Request();
        app->Frame(1.0f / 60);
    }
    EXPECT_EQ(layer->Redraws(), 1);
    EXPECT_FALSE(felt->HasTexture()) << "its picture is in the layer's own now";
    double share = 0;
    std::size_t colours = 0;
    app->FrameVariety(share, colours);
    EXPECT_GT(colours, 50u) << "the felt shows";
    // The felt has let its picture go, so this second redraw has to get it back first.
    layer->Invalidate();
    ZQ::Core::Redraw::Request();
    app->Frame(1.0f / 60);
    EXPECT_EQ(layer->Redraws(), 2);
    Scene().Root().RemoveChild(layer);
}

TEST(DeviceTest, OnlyWebAndMailLinksAreOpened) {
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "", "ftp://example.org", "/bin/sh"})
        EXPECT_FALSE(Device::OpenUrl(bad)) << bad;
}

TEST(DeviceTest, WebResultsArriveOnALaterPoll) {
    int calls = 0;
    // It starts true so that only the callback can make it false.
    bool ok = true;
    Device::WebGet("https://example.invalid/config", [&](bool success, int, const std::string&) {
        ++calls;
        ok = success;
    });
#ifdef QUILLO_HAS_WEB_REQUEST
    EXPECT_EQ(calls, 0) << "never inside the call itself";
    // The callback writes to locals, so it has to run before the test ends. Polling stops once
    // nothing is pending, or after 100 tries. Without web requests built in, the callback must
    // already have run when WebGet returns.
    for (int i = 0; i < 100 && Device::PendingWeb() > 0; ++i) Device::PollWeb();
#endif
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ok) << "only plain http is served";
}

}  // namespace
