// The debug panel: the logo taps that open it, its switches and their labels, the log viewer, the
// developer lobby's connection attempts (against a closed port and a real server on loopback),
// the profile tool's avatar slider and the profile rules its save applies.
#include <thread>

#include "core/log.h"
#include "debug/logo_tap_counter.h"
#include "debug/profile_rules.h"
#include "debug_test_fixture.h"
#include "lobby/lobby_settings.h"
#include "lobby/ui_lobby.h"
#include "net/controller/network_controller.h"
#include "net/controller/network_settings.h"
#include "net/realtime_harness.h"
#include "platform/text_fit.h"
#include "ui/ui_texts.h"

namespace ZQ::QuilloTruco::DebugTool::Testing {
namespace {

using Core::LogCapture;
using Core::LogLevel;
using Norvane::Multiplayer::NetworkSettings;

// Drives the debug panel through its clicks and reads the result back from labels, flags, captured
// log lines and recorded scene loads. The panel and the popup hang under the fixture's root, and
// what they change is process-wide: the debug flags, the stored profile, the network settings.
// Advance moves game time only, while Until also sleeps between frames so that a real connection
// can progress. A LogCapture has to exist before the action whose lines it should hold. The
// profile tests go from the tool's fields through its save to the profile, then to the store
// behind it.
TEST_F(DebugPanelTest, TenQuickTapsOnTheLogoOpenThePanelWithBothSwitchesOff) {
    Platform::UINode logo("Logo");
    Platform::UIButton* taps = AttachLogoTaps(logo);
    auto tap = [&](float pause) {
        Advance(pause);
        taps->OnClick.Raise();
    };
    for (int i = 0; i < 9; ++i) tap(0.3f);
    EXPECT_FALSE(UIDebug::Exists()) << "nine taps do nothing";
    tap(1.2f);  // too late: the count starts again from this tap
    // The late tap counts as one, so these eight bring the count to nine and the tap after them is
    // the tenth. Pauses of 0.9 s keep the count going, where 1.2 s restarted it.
    for (int i = 0; i < 8; ++i) tap(0.9f);
    EXPECT_FALSE(UIDebug::Exists());
    tap(0.9f);
    ASSERT_TRUE(UIDebug::Exists());
    UIDebug& panel = *UIDebug::Instance();
    EXPECT_TRUE(panel.visible);
    EXPECT_EQ(panel.AdsLabel(), "DISABLE ADS (False)");
    EXPECT_EQ(panel.DevLobbyLabel(), "Dev Lobby  (False)");
    EXPECT_FALSE(panel.ReporterButton()->visible) << "no log viewer in this tree";
    // Opening again reaches the same panel.
    panel.HideDebug();
    // Comparing addresses shows that hiding keeps the panel alive: Open shows the existing one
    // instead of building a second.
    EXPECT_EQ(&UIDebug::Open(), &panel);
    EXPECT_TRUE(panel.visible);
}

TEST_F(DebugPanelTest, TheSwitchesFlipTheirFlagsAndLabelsAndTheReporterShowsTheLogViewer) {
    UIDebug& panel = UIDebug::Open();
    Platform::LogViewer viewer;
    // Hidden first, so the reporter label has a known False to start from.
    viewer.Hide();
    panel.reporterTool = &viewer;
    // The tool was assigned straight to the field after Open, so the labels have to be refreshed
    // by hand.
    panel.UpdateDynamicTexts();
    EXPECT_EQ(panel.ReporterLabel(), "REPORTER (False)");
    panel.ClickReporter();
    EXPECT_TRUE(viewer.IsShown());
    EXPECT_EQ(panel.ReporterLabel(), "REPORTER (True)");
    panel.ClickReporter();
    EXPECT_FALSE(viewer.IsShown());
    panel.ClickDisableAds();
    EXPECT_TRUE(GlobalDebug::ADS_DISABLED);
    EXPECT_EQ(panel.AdsLabel(), "DISABLE ADS (True)");
    panel.ClickDisableAds();
    EXPECT_FALSE(GlobalDebug::ADS_DISABLED);
    EXPECT_EQ(panel.AdsLabel(), "DISABLE ADS (False)");
    // The viewer is a local and dies with this test body, but the panel stays under the root until
    // TearDown. Clearing the pointer keeps the panel from holding a dead viewer.
    panel.reporterTool = nullptr;
}

// Adds a copy and restore of the network settings around the fixture, because these tests redirect
// the process-wide host and port and later tests would inherit them.
class DevLobbyTest : public DebugPanelTest {
protected:
    void SetUp() override {
        DebugPanelTest::SetUp();
        saved = NetworkSettings::Current();
    }
    void TearDown() override {
        DebugPanelTest::TearDown();
        // Restored after the base TearDown, which has deleted the controllers by then, so the
        // settings do not change under a live connection.
        NetworkSettings::Current() = saved;
    }
    // Gets a port with no listener by starting a server, reading its port and letting the inner
    // scope destroy it. Call it before the click that starts connecting.
    void PointAtClosedPort() {
        std::uint16_t closedPort = 0;
        {
            QuilloTest::ServerThread gone;
            closedPort = gone.Port();
        }
        NetworkSettings::Current().serverHost = "127.0.0.1";
        NetworkSettings::Current().serverPort = closedPort;
    }
    // Counts the captured lines that begin with the attempt text. rfind with position 0 matches at
    // the start of the line only, so the words further along a line do not count.
    static int Attempts(const LogCapture& log) {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.text.rfind("TryToConnect ", 0) == 0 ? 1 : 0;
        return n;
    }
    NetworkSettings saved;
};

// The developer lobby goes online the lobby's way: its connection policy, its messages.
TEST_F(DevLobbyTest, WithNoServerItTriesTenTimesThenShowsTheErrorForThreeSeconds) {
    PointAtClosedPort();
    LogCapture log;
    UIDebug& panel = UIDebug::Open();
    panel.ClickDevLobby();
    EXPECT_TRUE(GlobalDebug::USE_DEV_LOBBY);
    EXPECT_FALSE(panel.visible) << "the panel steps aside while it connects";
    ASSERT_NE(App::Global::networkController(), nullptr);
    ASSERT_NE(App::Global::chatController(), nullptr);
    ASSERT_TRUE(UI::UIGenericPopupMessage::Exists());
    EXPECT_EQ(UI::UIGenericPopupMessage::Instance()->Title(), UI::Word("txt_multiplayer_message_connecting"));
    // The message counts the attempts, trying again from the second.
    ASSERT_TRUE(Until([&] {
        // Waiting for the number 3 in the body shows that the message follows the attempts instead
        // of keeping its first text.
        return UI::UIGenericPopupMessage::Instance()->Body() == UI::WordFormat("txt_multiplayer_message_connecting_trying", {"3"});
    }));
    // Until allows 8 s of real time, but a pass sleeps about 1 ms and moves game time by 1/60 s.
    // That leaves room for up to about 133 s of game time, enough for the waits between ten
    // attempts.
    ASSERT_TRUE(Until([&] { return UI::UIGenericPopupMessage::Instance()->Title() == UI::Word("txt_multiplayer_message_error"); }));
    EXPECT_EQ(Attempts(log), Lobby::LobbySettings::Current().connectAttempts);
    // The line above ties the count to the setting; this one pins the setting itself to ten, so
    // changing it fails here.
    EXPECT_EQ(Attempts(log), 10);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "TryToConnect 1"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "TryToConnect 10"));
    EXPECT_FALSE(log.Contains("TryToConnect 11"));
    EXPECT_EQ(UI::UIGenericPopupMessage::Instance()->Body(), UI::Word("txt_multiplayer_message_error_message"));
    EXPECT_EQ(App::Global::networkController(), nullptr) << "giving up lets go of the controllers";
    // Half a second beyond the three seconds the error stays up, so the check does not depend on
    // the exact frame.
    Advance(3.5f);
    EXPECT_FALSE(UI::UIGenericPopupMessage::Exists()) << "the error closes itself";
    EXPECT_TRUE(loaded.empty());
    // From a later visit the same button switches the developer lobby off, with no connection.
    UIDebug::Open();
    // The failed connection left the flag on, which is why the next click turns it off instead of
    // connecting again.
    EXPECT_EQ(panel.DevLobbyLabel(), "Dev Lobby  (True)");
    panel.ClickDevLobby();
    EXPECT_FALSE(GlobalDebug::USE_DEV_LOBBY);
    EXPECT_EQ(panel.DevLobbyLabel(), "Dev Lobby  (False)");
    EXPECT_TRUE(panel.visible);
    // Gives a wrongly started connection time to log an attempt before the count is compared
    // again.
    Advance(1.5f);
    EXPECT_EQ(Attempts(log), 10);
}

TEST_F(DevLobbyTest, ClosingTheConnectingMessageStopsTrying) {
    PointAtClosedPort();
    LogCapture log;
    UIDebug::Open().ClickDevLobby();
    // The condition is tested after every frame, so the wait ends on the second attempt, with
    // eight of the ten still to come.
    ASSERT_TRUE(Until([&] { return Attempts(log) == 2; }));
    UI::UIGenericPopupMessage::Instance()->ClickButton();
    // Three seconds of frames in which a third attempt would show up if closing the message had
    // only hidden it.
    Advance(3.0f);
    EXPECT_EQ(Attempts(log), 2);
    EXPECT_EQ(App::Global::networkController(), nullptr);
    EXPECT_TRUE(loaded.empty());
}

TEST_F(DevLobbyTest, WithTheServerUpItConnectsOnceWithTheProfileAndOpensTheDeveloperLobby) {
    QuilloTest::ServerThread server;
    NetworkSettings::Current().serverHost = "127.0.0.1";
    NetworkSettings::Current().serverPort = server.Port();
    // Set before the click, because the network player takes its nickname and profile from the
    // local player on the way online.
    Data::QuilloTruco_Data::LocalPlayer().SetNickname("Ana Dev");
    LogCapture log;
    UIDebug::Open().ClickDevLobby();
    // The fixture's loader only records the scene and calls done at once, so a filled list means
    // that the connection succeeded and the lobby was asked for.
    ASSERT_TRUE(Until([&] { return !loaded.empty(); }));
    EXPECT_EQ(loaded, std::vector<ZQ_Scenes>{ZQ_Scenes::LOBBY_MULTIPLAYER});
    EXPECT_EQ(Attempts(log), 1);
    auto* network = App::Global::networkController();
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->Player().NickName, "Ana Dev");
    const auto& props = network->Player().CustomProperties;
    ASSERT_TRUE(props.contains("PlayerProfile"));
    // The property carries the whole profile as JSON text, so it is compared with the profile's
    // own serialisation, not field by field.
    EXPECT_EQ(props["PlayerProfile"].get<std::string>(), Data::QuilloTruco_Data::LocalPlayer().ToJson());
    Advance(0.5f);
    EXPECT_FALSE(UI::UIGenericPopupMessage::Exists()) << "the connecting message went away";
    // The scene's lobby screen, on the game's controllers, joins the developer lobby, whose longer
    // name still sits on its one line.
    root.size = {1080, 1920};
    auto* lobby = root.Add<Lobby::UILobby>();
    lobby->SetActive(true);
    ASSERT_TRUE(Until([&] { return lobby->JoinedLobby(); }));
    EXPECT_EQ(lobby->LobbyName(), "Developer Lobby");
    // A static_cast of a null pointer stays null, so the check below still catches a missing node.
    auto* name = static_cast<Platform::UIText*>(lobby->Find("LobbyName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Text(), UI::WordFormat("txt_lobby_name", {"Developer Lobby"}));
    EXPECT_FALSE(name->wrap);
    // With wrapping off, a name that is too long would run past its box instead of breaking, so
    // the measured width is compared with the box. The extra 0.5 absorbs rounding.
    EXPECT_LE(Platform::TextFit::Width(*name), name->RectSize().x + 0.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "User joined lobby Developer Lobby"));
    EXPECT_EQ(Attempts(log), 1) << "the lobby found the connection up";
}

TEST_F(DebugPanelTest, TheAvatarSliderRoundsToTheNearestLineHalvesToTheEvenOne) {
    UIDebug& panel = UIDebug::Open();
    panel.ClickProfile();
    UIDebug_Profile& tool = panel.ProfileTool();
    ASSERT_GE(tool.Avatars().size(), 6u);
    EXPECT_EQ(tool.Slider()->minValue, 1);
    EXPECT_EQ(tool.Slider()->maxValue, static_cast<float>(tool.Avatars().size()));
    struct Case {
        float value;
        int line;  // the avatar shown, counted from 1
    };
    // The halves show the rule: 2.5 goes down to 2, while 3.5 and 5.5 go up to 4 and 6. Rounding
    // halves upward would give 3 for the first. Lines count from 1 and the list from 0, hence the
    // minus one in the checks.
    for (const Case c : {Case{3, 3}, Case{2.5f, 2}, Case{3.5f, 4}, Case{4.49f, 4}, Case{4.51f, 5}, Case{1, 1}, Case{5.5f, 6}}) {
        tool.OnSliderValueChange(c.value);
        EXPECT_EQ(tool.AvatarFileName()->Text(), tool.Avatars()[c.line - 1]) << c.value;
        EXPECT_EQ(tool.AvatarView()->Picture(), "Avatar/Sprites/" + tool.Avatars()[c.line - 1]) << c.value;
    }
    // Outside the list nothing changes, and the error is logged.
    LogCapture log;
    const std::string before = tool.AvatarFileName()->Text();
    for (float outside : {0.4f, static_cast<float>(tool.Avatars().size()) + 0.6f}) {
        tool.OnSliderValueChange(outside);
        EXPECT_EQ(tool.AvatarFileName()->Text(), before);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Índice de linha fora do intervalo!"));
    // The slider's own changes go the same way.
    tool.Slider()->SetValue(2.4f);
    EXPECT_EQ(tool.AvatarFileName()->Text(), tool.Avatars()[1]);
}

TEST_F(DebugPanelTest, ShowingTheToolReadsTheProfileAndAMissingListIsReported) {
    auto& profile = Data::QuilloTruco_Data::LocalPlayer();
    UIDebug& panel = UIDebug::Open();
    UIDebug_Profile& tool = panel.ProfileTool();
    profile.SetNickname("Bia");
    profile.SetAvatar(tool.Avatars()[4]);
    panel.ClickProfile();
    EXPECT_TRUE(tool.visible);
    EXPECT_EQ(tool.NicknameField()->Text(), "Bia");
    EXPECT_EQ(tool.AvatarFileName()->Text(), tool.Avatars()[4]);
    EXPECT_EQ(tool.Slider()->Value(), 5);
    // A carriage return at the end of the name, as a list with Windows line ends would leave, does
    // not spoil the match. An unknown name gives 0, the same result as the first avatar, so 0 does
    // not prove a match.
    EXPECT_EQ(tool.GetAvatarImageIndex(tool.Avatars()[4] + "\r"), 4);
    EXPECT_EQ(tool.GetAvatarImageIndex("nobody"), 0);
    // Showing the panel again starts from its list, with the tool closed and its picture let go.
    UIDebug::Open();
    EXPECT_FALSE(tool.visible);
    EXPECT_EQ(tool.AvatarView()->Picture(), "");
    LogCapture log;
    EXPECT_TRUE(UIDebug_Profile::GetAvatarList("Avatar/NoSuchList").empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Arquivo não encontrado na pasta Resources: Avatar/NoSuchList"));
}

TEST_F(DebugPanelTest, SavingAppliesTheProfileRulesToTheNicknameAndTheAvatar) {
    auto& profile = Data::QuilloTruco_Data::LocalPlayer();
    UIDebug& panel = UIDebug::Open();
    UIDebug_Profile& tool = panel.ProfileTool();
    profile.SetNickname("Before");
    profile.SetAvatar(tool.Avatars()[0]);
    struct Case {
        std::string typed;
        std::string stored;  // what the profile holds afterwards
    };
    const std::string longest(MAX_NICKNAME_CHARS, 'A');
    // The rows share one profile and run in order: a refused row expects the name stored by the
    // row before it. In the sixth row the two spaces collapse to one, the cut at the maximum drops
    // the x, and the space left at the end goes too, so one character less than the maximum
    // remains. In the fourth, the byte C3 opens a two-byte character that the bracket cannot
    // finish, so C3 is dropped and the bracket stays.
    const Case cases[] = {
        {"  Ana  ", "Ana"},
        {"Zé  da   Silva", "Zé da Silva"},
        {"Jo\x01\x7f\u200Bão", "João"},
        {"bad\xC3\x28utf8", "bad(utf8"},
        {longest + "uvwxyz", longest},
        {longest.substr(1) + "  x", longest.substr(1)},  // a cut name never ends in a space
        {"ab", longest.substr(1)},       // too short: the last good name stays
        {"   \t ", longest.substr(1)},    // blank
        {"a\u200B\u200Bb", longest.substr(1)},  // two visible characters
        {"a b", "a b"},
    };
    for (const Case& c : cases) {
        panel.ClickProfile();
        tool.NicknameField()->SetText(c.typed);
        tool.OnClickSaveChanges();
        EXPECT_EQ(profile.NickName(), c.stored) << "typed \"" << c.typed << "\"";
        // A stored name that differs from the typed one is not enough to mean refusal, since "
        // Ana  " is saved as "Ana". It counts as refused only when cleaning yields no name at all.
        const bool refused = c.stored != c.typed && !CleanNickname(c.typed);
        EXPECT_EQ(tool.Status()->Text().rfind("Not saved", 0) == 0, refused) << c.typed;
    }
    // An avatar of the list is saved; a shown name that is not in the list never reaches the profile.
    panel.ClickProfile();
    tool.OnSliderValueChange(3);
    tool.OnClickSaveChanges();
    EXPECT_EQ(profile.Avatar(), tool.Avatars()[2]);
    // Written straight into the label, because the slider can only pick names from the list. It
    // shows that the save checks the name itself.
    tool.AvatarFileName()->SetText("../../secret");
    tool.OnClickSaveChanges();
    EXPECT_EQ(profile.Avatar(), tool.Avatars()[2]);
    EXPECT_EQ(tool.Status()->Text(), "Not saved: avatar (not in the list)");
    // What was saved is what the store holds.
    Data::QuilloTruco_Data::Forget();
    // After Forget the profile has to come from the store again, so these values prove that the
    // accepted saves were written and the refused ones were not.
    EXPECT_EQ(Data::QuilloTruco_Data::LocalPlayer().NickName(), "a b");
    EXPECT_EQ(Data::QuilloTruco_Data::LocalPlayer().Avatar(), tool.Avatars()[2]);
}

TEST(ProfileRules, CharactersAreCountedNotBytes) {
    EXPECT_EQ(CountCharacters("João"), 4u);
    const std::string accents(MAX_NICKNAME_CHARS + 5, 'a');
    std::string wide;
    for (std::size_t i = 0; i < MAX_NICKNAME_CHARS + 5; ++i) wide += "é";
    // Checked before the dereference below, since cleaning can yield no name. The input is twice
    // as many bytes as characters, so a cut by bytes would keep about half the letters or split
    // one.
    ASSERT_TRUE(CleanNickname(wide));
    EXPECT_EQ(CountCharacters(*CleanNickname(wide)), MAX_NICKNAME_CHARS);
    EXPECT_EQ(CleanNickname(accents)->size(), MAX_NICKNAME_CHARS);
}

}  // namespace
}  // namespace ZQ::QuilloTruco::DebugTool::Testing
