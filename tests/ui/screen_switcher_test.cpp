/*
 * Checks how the controller switches between screens, and what a singleton hands out before
 * creation and after destruction. Two hidden screens are put under the test's root and gathered
 * into the controller's list; ChangeScene then looks a screen up by id, hides the current one and
 * shows the new one. The counts kept by CountingScreen tell which hooks ran. The controller is
 * shared by the whole program, so each test gathers its own screens before switching.
 */
#include <vector>

#include "core/log.h"
#include "ui/ui_controller.h"
#include "ui_test_fixture.h"

namespace ZQ::UI {
namespace {

using Testing::UITest;

// A screen that counts its hooks.
class CountingScreen : public UIScreenBase {
public:
    // Screens start hidden so that the first switch is a real change; activating a screen that is
    // already shown runs no hook.
    CountingScreen(std::string name, UIScreen id) : UIScreenBase(std::move(name), id) { visible = false; }
    void OnInitialize() override {
        UIScreenBase::OnInitialize();
        ++initialized;
    }
    void OnDispose() override {
        UIScreenBase::OnDispose();
        ++disposed;
    }
    int initialized = 0, disposed = 0;
};

class ScreenSwitcherTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        menu = root.Add<CountingScreen>("Menu", UIScreen::MAIN_MENU);
        lobby = root.Add<CountingScreen>("Lobby", UIScreen::MULTIPLAYER_LOBBY);
        screens().UpdateSceneScreens();
        // Counting starts after the list is gathered, so hooks run during set-up cannot disturb
        // the numbers the tests expect.
        menu->initialized = menu->disposed = lobby->initialized = lobby->disposed = 0;
    }
    static UIController& screens() { return UIController::Main(); }
    // The root owns both screens; these pointers are valid only while the screens remain its
    // children.
    CountingScreen* menu = nullptr;
    CountingScreen* lobby = nullptr;
};

TEST_F(ScreenSwitcherTest, ShowsExactlyOneScreenAndRunsItsHooks) {
    screens().ChangeScene(UIScreen::MAIN_MENU, nullptr);
    screens().ChangeScene(UIScreen::MULTIPLAYER_LOBBY, nullptr);
    EXPECT_FALSE(menu->visible);
    EXPECT_TRUE(lobby->visible);
    EXPECT_EQ(screens().CurrentScreen(), UIScreen::MULTIPLAYER_LOBBY);
    EXPECT_EQ(menu->initialized, 1);
    EXPECT_EQ(menu->disposed, 1);
    EXPECT_EQ(lobby->initialized, 1);
    EXPECT_TRUE(lobby->Initialized());
    EXPECT_FALSE(menu->Initialized());
}

// Switching to the same id is not skipped: the screen goes through dispose and initialise again,
// giving 1 and 2 after two switches.
TEST_F(ScreenSwitcherTest, SwitchingToTheShownScreenRebuildsIt) {
    screens().ChangeScene(UIScreen::MAIN_MENU, nullptr);
    screens().ChangeScene(UIScreen::MAIN_MENU, nullptr);
    EXPECT_TRUE(menu->visible);
    EXPECT_EQ(menu->disposed, 1) << "hidden first";
    EXPECT_EQ(menu->initialized, 2) << "then shown again";
}

TEST_F(ScreenSwitcherTest, TheInitialisedListenerRunsOnceOnTheNextShow) {
    int calls = 0;
    screens().ChangeScene(UIScreen::MAIN_MENU, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    // A reset initialises the screen a second time, but the listener was used up by the first
    // show.
    menu->OnReset();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(menu->initialized, 2);
}

TEST_F(ScreenSwitcherTest, AnUnknownScreenIsRefusedAndTheCurrentOneStays) {
    screens().ChangeScene(UIScreen::MAIN_MENU, nullptr);
    Core::LogCapture log;
    // No screen with this id was added. The lookup has to fail before the current screen is
    // hidden, which the dispose count of 0 confirms.
    screens().ChangeScene(UIScreen::GAME, nullptr);
    EXPECT_TRUE(log.Contains(Core::LogLevel::Warning, "The desired UI was not found -> GAME"));
    EXPECT_TRUE(menu->visible);
    EXPECT_EQ(screens().CurrentScreen(), UIScreen::MAIN_MENU);
    EXPECT_EQ(menu->disposed, 0);
}

TEST_F(ScreenSwitcherTest, TheListHoldsOneScreenPerId) {
    Core::LogCapture log;
    auto* second = root.Add<CountingScreen>("Menu2", UIScreen::MAIN_MENU);
    // A duplicate is judged by id, not by object: the second screen is a different node, yet the
    // list keeps the first and stays at two.
    screens().AddScreenToList(second);
    EXPECT_TRUE(log.Contains(Core::LogLevel::Warning, "The Screen is already added in list MAIN_MENU"));
    EXPECT_EQ(screens().Screens().size(), 2u);
    screens().ChangeScene(UIScreen::MAIN_MENU, nullptr);
    EXPECT_TRUE(menu->visible);
    EXPECT_FALSE(second->visible);
}

TEST_F(ScreenSwitcherTest, ADestroyedScreenLeavesTheList) {
    root.RemoveChild(lobby);
    // Removing the child destroys the screen, so the pointer is cleared rather than left dangling.
    lobby = nullptr;
    ASSERT_EQ(screens().Screens().size(), 1u);
    EXPECT_EQ(screens().Screens()[0], menu);
    Core::LogCapture log;
    screens().ChangeScene(UIScreen::MULTIPLAYER_LOBBY, nullptr);
    EXPECT_TRUE(log.Contains(Core::LogLevel::Warning, "The desired UI was not found"));
}

TEST_F(ScreenSwitcherTest, ForcedActivationRunsTheHookEvenWithoutAChange) {
    screens().ChangeScene(UIScreen::MAIN_MENU, nullptr);
    menu->SetActive(true);
    EXPECT_EQ(menu->initialized, 1) << "already shown: nothing runs";
    menu->SetActive(true, true);
    EXPECT_EQ(menu->initialized, 2);
    // The lobby was never shown, and the switch to the menu did not dispose it, so this forced
    // call accounts for the single dispose.
    lobby->SetActive(false, true);
    EXPECT_EQ(lobby->disposed, 1);
    EXPECT_FALSE(lobby->visible);
}

TEST(SingletonTest, ReadingBeforeCreationWarnsAndGivesNothing) {
    // A type local to this test has a singleton of its own, which no other test can have created
    // earlier.
    struct Panel : Platform::UINode, Singleton<Panel> {
        Panel() { RegisterInstance(this); }
    };
    {
        Core::LogCapture log;
        EXPECT_EQ(Singleton<Panel>::Instance(), nullptr);
        EXPECT_TRUE(log.Contains(Core::LogLevel::Warning, "Instance was not initialized yet"));
    }
    auto first = std::make_unique<Panel>();
    auto second = std::make_unique<Panel>();
    EXPECT_EQ(Singleton<Panel>::Instance(), second.get()) << "the newest wins";
    // The first panel is still alive here, but the singleton does not fall back to it once the
    // newest is gone.
    second.reset();
    Core::LogCapture log;
    EXPECT_EQ(Singleton<Panel>::Instance(), nullptr) << "a destroyed instance is never handed out";
}

}  // namespace
}  // namespace ZQ::UI
