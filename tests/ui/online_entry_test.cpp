// The online button's version check: the published multiplayer version against this build's.
#include "shell_test_fixture.h"
#include "ui/menu/links.h"
#include "ui/menu/online_entry.h"

namespace QuilloTest {
namespace {

using ZQ::UI::OnlineEntry;
using ZQ::UI::UIGenericPopupMessage;

// Hands the version over as settings of Remote origin, without sending a request itself. It
// carries no store-url, which the store page test below relies on.
void Publish(const std::string& version) {
    ZQ::App::GlobalRemoteVars::ApplyRemoteSettings(
        {ZQ::App::GlobalRemoteVars::ConfigOrigin::Remote, "production", ZQ::Core::Json{{"android-multiplayer-server", version}}});
}

struct VersionCase {
    const char* published;  // nullptr: nothing arrived
    bool goesOnline;
};

class OnlineEntryTest : public ShellTest {};

TEST_F(OnlineEntryTest, ThePublishedVersionDecides) {
    // The rows place this build at 1.7. A missing third part counts as zero, so 1.7.0 passes while
    // 1.7.1 blocks; an absent, empty or unreadable version lets the player on.
    const VersionCase cases[] = {{nullptr, true}, {"", true}, {"1.6", true}, {"1.7", true}, {"1.7.0", true},
                                 {"1.8", false}, {"1.7.1", false}, {"2.0", false}, {"nonsense", true}};
    for (const auto& c : cases) {
        ZQ::App::GlobalRemoteVars::Reset();
        if (c.published) Publish(c.published);
        int continued = 0;
        OnlineEntry::CheckVersionThen([&] { ++continued; });
        // The count is read before any time passes, so the continuation has to run inside
        // CheckVersionThen itself.
        EXPECT_EQ(continued, c.goesOnline ? 1 : 0) << (c.published ? c.published : "none");
        EXPECT_EQ(UIGenericPopupMessage::Exists(), !c.goesOnline) << (c.published ? c.published : "none");
        // A popup left over from one row would fail the next that expects none, as "nonsense" does
        // right after 2.0.
        if (UIGenericPopupMessage::Exists()) UIGenericPopupMessage::Instance()->Hide();
        Advance(0.3f);
    }
}

TEST_F(OnlineEntryTest, ANewerPublishedVersionShowsTheUpdateMessageForFiveSeconds) {
    ZQ::App::GlobalRemoteVars::ApplyRemoteSettings({ZQ::App::GlobalRemoteVars::ConfigOrigin::Remote, "production",
                                                    ZQ::Core::Json{{"android-multiplayer-server", "1.8"}, {"store-url", "https://store.example.org/q"}}});
    int continued = 0;
    OnlineEntry::CheckVersionThen([&] { ++continued; });
    ASSERT_TRUE(UIGenericPopupMessage::Exists());
    UIGenericPopupMessage* popup = UIGenericPopupMessage::Instance();
    EXPECT_EQ(popup->Title(), "Update available");
    EXPECT_EQ(popup->Body(), "A new version of the game is out. Update it to play online.");
    EXPECT_EQ(popup->ButtonText(), "Update");
    EXPECT_TRUE(popup->ButtonShown());
    // The two waits bracket the five seconds: still visible at 4.8, gone by 5.3.
    Advance(4.8f);
    EXPECT_TRUE(popup->visible);
    Advance(0.5f);
    // Exists() is asked first and the old pointer left alone, because the popup may be destroyed
    // by now; one kept but hidden passes too.
    EXPECT_FALSE(UIGenericPopupMessage::Exists() && UIGenericPopupMessage::Instance()->visible);
    EXPECT_EQ(continued, 0) << "an outdated build stays offline";
}

// With no store page published the message only closes: its button leads nowhere made up.
TEST_F(OnlineEntryTest, WithoutAStorePageTheUpdateMessageOnlyCloses) {
    std::vector<std::string> opened;
    ZQ::UI::Links::SetOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Publish("1.8");
    OnlineEntry::CheckVersionThen(nullptr);
    ASSERT_TRUE(UIGenericPopupMessage::Exists());
    UIGenericPopupMessage* popup = UIGenericPopupMessage::Instance();
    EXPECT_EQ(popup->ButtonText(), "Close");
    popup->ClickButton();
    Advance(0.3f);
    EXPECT_TRUE(opened.empty());
    // The opener refers to the local list above, so it is dropped before that list goes out of
    // scope.
    ZQ::UI::Links::SetOpener(nullptr);
}

}  // namespace
}  // namespace QuilloTest
