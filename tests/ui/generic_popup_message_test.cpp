/*
 * Drives the one shared message popup through its ways of closing and of changing its text, and
 * checks when the close listener runs. Popup() fetches the shared instance; it must be fetched
 * again after a hide, since the popup destroys itself and a later call makes a new one. Advance
 * moves the clock so that the timer and the fade can play out. The listener runs for a press of
 * the button, but not for the timer or for Hide(). The popup's parent is static state, set for
 * each test and cleared after it.
 */
#include "platform/input_system.h"
#include "ui/ui_generic_popup_message.h"
#include "ui_test_fixture.h"

namespace ZQ::UI {
namespace {

using Testing::UITest;

class GenericPopupTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        UIGenericPopupMessage::SetParent(&root);
    }
    void TearDown() override {
        // Cleared before the base teardown, so the static parent does not go on pointing at this
        // test's root.
        UIGenericPopupMessage::SetParent(nullptr);
        UITest::TearDown();
    }
    static UIGenericPopupMessage& Popup() { return *UIGenericPopupMessage::Instance(); }
    std::size_t PopupsUnderRoot() const { return root.Children().size(); }
};

TEST_F(GenericPopupTest, ClosedByItsTimerItNeverCallsTheCloseListener) {
    int closed = 0;
    Popup().Show("Connecting", "Please wait", 2.0f, [&] { ++closed; });
    Advance(1.9f);
    EXPECT_TRUE(UIGenericPopupMessage::Exists()) << "the timer has not run out";
    // 1.9 + 0.5 = 2.4 s, which is past the 2 s timer and leaves time for the fade.
    Advance(0.5f);
    EXPECT_FALSE(UIGenericPopupMessage::Exists());
    Advance(0.1f);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(PopupsUnderRoot(), 0u) << "it destroys itself after hiding";
}

TEST_F(GenericPopupTest, ClosedWithItsButtonItCallsTheListenerOnce) {
    int closed = 0;
    Popup().Show("Error", "No connection", [&] { ++closed; });
    Popup().ClickButton();
    Popup().ClickButton();  // a second tap during the fade
    Advance(0.5f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(UIGenericPopupMessage::Exists());
}

TEST_F(GenericPopupTest, HiddenByItsOwnerItDoesNotCallTheListener) {
    int closed = 0;
    Popup().Show("Searching", "Looking for a room", [&] { ++closed; });
    Popup().Hide();
    Advance(0.5f);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(UIGenericPopupMessage::Exists());
}

TEST_F(GenericPopupTest, QuickShowsReuseOnePopupAndAHideMakesTheNextOneNew) {
    UIGenericPopupMessage* first = &Popup();
    first->Show("A", "one", true);
    Popup().Show("B", "two", true);
    EXPECT_EQ(&Popup(), first);
    EXPECT_EQ(Popup().Title(), "B");
    Popup().Hide();
    Advance(0.5f);
    // The hidden popup is gone by now, so this call builds another; the pointer in first must not
    // be used from here on.
    Popup().Show("C", "three", false);
    EXPECT_EQ(PopupsUnderRoot(), 1u) << "only the new popup is left";
    EXPECT_EQ(Popup().Body(), "three");
}

TEST_F(GenericPopupTest, AHiddenButtonStaysHiddenThroughTextUpdates) {
    Popup().Show("Connecting", "Attempt 1", true);
    EXPECT_FALSE(Popup().ButtonShown());
    Popup().UpdateText("Attempt 2");
    EXPECT_EQ(Popup().Title(), "Connecting") << "the body alone changes";
    EXPECT_EQ(Popup().Body(), "Attempt 2");
    Popup().UpdateText("Error", "Failed");
    EXPECT_FALSE(Popup().ButtonShown());
    // The empty std::function picks the overload with a listener, while a plain true picks the one
    // that hides the button.
    Popup().Show("Error", "Failed", std::function<void()>());
    EXPECT_TRUE(Popup().ButtonShown()) << "a closable show brings the button back";
}

TEST_F(GenericPopupTest, TheButtonIsLabelledCloseInTheCurrentLanguage) {
    I18n::LanguageManager::SetLanguage("pt");
    Popup().Show("Erro", "Sem conexão", std::function<void()>());
    EXPECT_EQ(Popup().ButtonText(), "Fechar");
    Popup().UpdateButtonText("Update");
    EXPECT_EQ(Popup().ButtonText(), "Update");
}

TEST_F(GenericPopupTest, UpdatingWithATimeRestartsTheTimer) {
    int closed = 0;
    Popup().Show("Connecting", "Attempt 1", 1.0f, [&] { ++closed; });
    Advance(0.8f);
    Popup().UpdateText("Connecting", "Attempt 2", 1.0f);
    // 1.6 s since the Show, past its 1 s timer, but only 0.8 s into the restarted one. The next
    // 0.6 s brings that to 1.4 s, so it closes.
    Advance(0.8f);
    EXPECT_TRUE(UIGenericPopupMessage::Exists()) << "the first timer was stopped";
    Advance(0.6f);
    EXPECT_FALSE(UIGenericPopupMessage::Exists());
    EXPECT_EQ(closed, 0);
}

TEST_F(GenericPopupTest, ItsButtonTakesThePressOverTheScene) {
    // The popup lives over every scene; the scene's own button under it must not get the press.
    Platform::UINode scene("Scene");
    Platform::UINode overlay("Overlay");
    for (Platform::UINode* n : {&scene, &overlay}) n->size = {1080, 1920}, n->pivot = {0, 0};
    auto* under = scene.Add<Platform::UIButton>("Under", "");
    // The scene's button fills the whole 1080 x 1920 area, so the centre of the popup's button
    // lies over both and only the overlay's priority decides who gets the press.
    under->Stretch();
    int sceneClicks = 0, closed = 0;
    under->OnClick.Add([&] { ++sceneClicks; });
    UIGenericPopupMessage::SetParent(&overlay);
    Popup().Show("Error", "No connection", [&] { ++closed; });
    Platform::InputSystem input;
    input.SetRoot(&scene);
    input.SetOverlay(&overlay);
    const Platform::Vec2 target = overlay.Find("Close")->WorldBounds().Center();
    input.PointerDown(target);
    input.PointerUp(target);
    Advance(0.5f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(sceneClicks, 0);
    input.SetOverlay(nullptr);
}

}  // namespace
}  // namespace ZQ::UI
