/*
 * Drives the back-key manager one tick at a time and checks which panel's return action runs.
 * Panels hang in the test tree, a plain frame lets the manager's stack follow what is shown, and a
 * back frame runs the action of the newest entry. The manager is a single shared instance, so its
 * stack is emptied around each test.
 */
#include <string>
#include <vector>

#include "ui/android_back_button.h"
#include "ui/backble_object.h"
#include "ui_test_fixture.h"

namespace ZQ::UI {
namespace {

using Testing::UITest;

class BackButtonTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Manager().OnClearAll();
    }
    void TearDown() override {
        // Emptied before the base teardown, so no entry outlives its test in the shared manager.
        Manager().OnClearAll();
        UITest::TearDown();
    }
    static AndroidBackButton& Manager() { return *AndroidBackButton::Instance(); }
    // A panel with a back-key entry whose return action hides the panel and notes its name.
    BackbleObject* Panel(const std::string& name, bool shown = true) {
        auto* panel = root.Add<Platform::UINode>(name);
        panel->visible = shown;
        auto* back = panel->Add<BackbleObject>();
        // Hiding the panel in its own action is what lets the next back press reach the panel
        // below it.
        back->OnReturn.Add([this, panel, name] {
            returned.push_back(name);
            panel->visible = false;
        });
        return back;
    }
    // Ticks the manager alone, not the tree. Tests that show or hide a panel run a plain frame
    // before reading the stack.
    static void Frame(bool back = false) { Manager().Tick(back); }
    std::vector<std::string> returned;
};

TEST_F(BackButtonTest, TheManagerIsMadeOnce) { EXPECT_EQ(AndroidBackButton::Instance(), AndroidBackButton::Instance()); }

TEST_F(BackButtonTest, WithNoOpenPanelTheBackKeyDoesNothing) {
    Panel("Closed", false);
    Frame(true);
    EXPECT_TRUE(returned.empty());
    EXPECT_TRUE(Manager().CURRENT_OPENED.empty());
}

TEST_F(BackButtonTest, TheNewestPanelIsClosedFirst) {
    Panel("Menu");
    // This frame lists Menu before Popup is shown, which fixes the order: Popup is on top and
    // closes first.
    Frame();
    BackbleObject* popup = Panel("Popup", false);
    popup->Parent()->visible = true;  // opened after the menu
    Frame();
    ASSERT_EQ(Manager().CURRENT_OPENED.size(), 2u);
    Frame(true);
    EXPECT_EQ(returned, (std::vector<std::string>{"Popup"}));
    Frame(true);
    EXPECT_EQ(returned, (std::vector<std::string>{"Popup", "Menu"}));
    Frame(true);
    EXPECT_EQ(returned.size(), 2u) << "nothing is left to close";
}

TEST_F(BackButtonTest, APanelHiddenByOtherMeansLeavesTheStack) {
    BackbleObject* menu = Panel("Menu");
    Frame();
    // Hidden directly, so the return action does not run and the entry has to leave through the
    // frame.
    menu->Parent()->visible = false;
    Frame();
    EXPECT_FALSE(Manager().Contains(menu));
    menu->Parent()->visible = true;
    Frame();
    EXPECT_TRUE(Manager().Contains(menu)) << "shown again, listed again";
    EXPECT_EQ(Manager().CURRENT_OPENED.size(), 1u);
}

TEST_F(BackButtonTest, APersistentEntryStaysAfterItsReturnAction) {
    BackbleObject* screen = Panel("Screen");
    screen->persistent = true;
    Frame();
    Frame(true);
    // The first press hid the panel, so this one finds the entry still listed but adds no second
    // name.
    Frame(true);
    EXPECT_EQ(returned.size(), 1u) << "hidden by its action: its listeners no longer run";
    EXPECT_TRUE(Manager().Contains(screen));
}

TEST_F(BackButtonTest, UseDisableRunsTheActionOfAHiddenPanel) {
    BackbleObject* hidden = Panel("Hidden", false);
    hidden->useDisable = true;
    // A hidden panel has to be put on the stack by request; useDisable then lets its action run
    // although it is not visible.
    hidden->OnAddToReturn();
    Frame(true);
    EXPECT_EQ(returned, (std::vector<std::string>{"Hidden"}));
    EXPECT_FALSE(Manager().Contains(hidden));
}

TEST_F(BackButtonTest, AnEntryWithoutAddOnEnableJoinsOnlyOnRequest) {
    auto* panel = root.Add<Platform::UINode>("Manual");
    auto* back = panel->Add<BackbleObject>();
    back->addOnEnable = false;
    Frame();
    EXPECT_FALSE(Manager().Contains(back));
    back->OnAddToReturn();
    back->OnAddToReturn();
    EXPECT_EQ(Manager().CURRENT_OPENED.size(), 1u) << "never listed twice";
}

TEST_F(BackButtonTest, ADestroyedEntryLeavesTheStack) {
    BackbleObject* menu = Panel("Menu");
    Frame();
    // No frame runs before the check, so removing the panel must itself take the entry off the
    // stack. The menu pointer is not used after this.
    root.RemoveChild(menu->Parent());
    EXPECT_TRUE(Manager().CURRENT_OPENED.empty());
    Frame(true);
    EXPECT_TRUE(returned.empty());
}

}  // namespace
}  // namespace ZQ::UI
