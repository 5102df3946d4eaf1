// The game's page in a real browser: headless Chromium opens /play from a real quillo-server
// serving the web build, answers the privacy question and goes through the menu with clicks on the
// page (the browser's own mouse events), plays an offline match against a bot to the end screen,
// then hosts an online room of two seats that a desktop client (offscreen) joins; the desktop
// player leaves mid-match, a bot takes the seat on the page's word (the page is the room's master),
// and the page plays on to the end screen; a second visit finds the preferences kept in the
// browser. The tables are played by the game's UI automation run inside the page. Screenshots of
// both sides land in the build's test output. Skipped when no browser is installed or the web
// build is missing (scripts/setup --web, scripts/build-web).
#include <gtest/gtest.h>

#include <regex>

#include "lobby/client_process.h"
#include "lobby/server_process.h"
#include "server/headless_chromium.h"

namespace WebTest {
namespace {

using namespace LobbyTest;
using nlohmann::json;
using QuilloTest::HeadlessChromium;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Quoted(const std::string& text) { return json(text).dump(); }

// The running page of the game, driven through the browser.
class GamePage {
public:
    GamePage(HeadlessChromium& browser, fs::path shots) : _browser(browser), _shots(std::move(shots)) {}

    // Where a control is on the page, in CSS pixels (shown false when it is missing or hidden).
    json Control(const std::string& path) {
        json text = _browser.Evaluate("typeof Module !== 'undefined' && Module.calledRun ? Module.ccall('quillo_control_at', 'string', ['string'], [" +
                                      Quoted(path) + "]) : '{\"shown\":false}'");
        return text.is_string() ? json::parse(text.get<std::string>(), nullptr, false) : json();
    }

    // Until the control shows (and, to be clicked, until nothing covers it).
    bool WaitShown(const std::string& path, int seconds, bool clickable = false) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            json c = Control(path);
            if (c.is_object() && c.value("shown", false) && (!clickable || c.value("takes", false))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // A player's click: the mouse goes down and up over the control, through the browser.
    bool Click(const std::string& path, int seconds = 30) {
        if (!WaitShown(path, seconds, true)) return false;
        json c = Control(path);
        const double x = c.value("x", 0.0), y = c.value("y", 0.0);
        json press = {{"type", "mousePressed"}, {"x", x}, {"y", y}, {"button", "left"}, {"buttons", 1}, {"clickCount", 1}};
        json release = press;
        release["type"] = "mouseReleased";
        release["buttons"] = 0;
        if (!_browser.Call("Input.dispatchMouseEvent", {{"type", "mouseMoved"}, {"x", x}, {"y", y}}).is_object()) return false;
        if (!_browser.Call("Input.dispatchMouseEvent", press).is_object()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        return _browser.Call("Input.dispatchMouseEvent", release).is_object();
    }

    // Runs an automation script in the page and waits for its end: true when every step passed.
    bool RunScript(const fs::path& file, int seconds) {
        json started = _browser.Evaluate("Module.ccall('quillo_script_run', 'number', ['string'], [" + Quoted(Read(file)) + "])");
        if (started != 1) return false;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            json state = _browser.Evaluate("Module.ccall('quillo_script_state', 'number', [], [])");
            if (state.is_number() && state.get<int>() > 0) return state.get<int>() == 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ADD_FAILURE() << file.filename() << " did not finish in " << seconds << " s";
        return false;
    }

    bool Screenshot(const std::string& name) { return _browser.Screenshot((_shots / name).string(), false); }

    // A file of the page's own (in-memory) file system, such as its analytics record.
    std::string PageFile(const std::string& path) {
        json text = _browser.Evaluate("(() => { try { return FS.readFile(" + Quoted(path) + ", {encoding: 'utf8'}); } catch (e) { return ''; } })()");
        return text.is_string() ? text.get<std::string>() : "";
    }

    std::string ConsoleText() const {
        std::string all;
        for (const auto& line : _browser.Console()) all += line + "\n";
        return all;
    }

private:
    HeadlessChromium& _browser;
    fs::path _shots;
};

int Count(const std::string& text, const std::regex& pattern) {
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

TEST(GameInBrowser, OffersThePrivacyQuestionAndMenuThenPlaysAnOfflineAndAnOnlineMatchToTheEndScreen) {
    if (!HeadlessChromium::Usable(QUILLO_CHROMIUM)) GTEST_SKIP() << "no Chromium installed (package chromium)";
    if (!fs::exists(fs::path(QUILLO_WEB_PAGE_DIR) / "index.html")) GTEST_SKIP() << "no web build in " << QUILLO_WEB_PAGE_DIR << " (scripts/build-web)";
    // The clocks of the page and the desktop client run ten times faster: lift the per-connection limits of real players.
    ServerProcess server({"--web-root", QUILLO_WEB_PAGE_DIR, "--messages-per-second", "100000", "--message-burst", "100000",
                          "--events-per-second", "100000", "--event-burst", "100000"});
    const fs::path work = fs::path(WEB_TEST_BINARY_DIR) / "browser_play";
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path scripts = WEB_TEST_SOURCE_DIR;

    HeadlessChromium browser(QUILLO_CHROMIUM);
    std::string error;
    ASSERT_TRUE(browser.Start((work / "chromium.log").string(), error)) << error;
    ASSERT_TRUE(browser.Call("Emulation.setDeviceMetricsOverride", {{"width", 540}, {"height", 960}, {"deviceScaleFactor", 1}, {"mobile", false}})
                    .is_object());
    GamePage page(browser, work);
    const std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) + "/play/?speed=10&seed=5";
    ASSERT_TRUE(browser.Navigate(address));
    auto fail = [&] { return "the page's console:\n" + page.ConsoleText() + "\nthe server's log:\n" + server.Log(); };

    // A first visit: the privacy question, the news, the menu.
    ASSERT_TRUE(page.Click("PrivacyPopup/Panel/Content/Accept", 60)) << fail();
    ASSERT_TRUE(page.Click("MainMenu/NewsPopup/Panel/Content/Close")) << fail();
    ASSERT_TRUE(page.WaitShown("MainMenu/PlayOffline", 10)) << fail();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(page.Screenshot("web_menu.png"));

    // Offline against a bot, with the stored match options (two seats, one set).
    ASSERT_TRUE(page.Click("MainMenu/PlayOffline")) << fail();
    ASSERT_TRUE(page.Click("MainMenu/MatchSettings/Panel/Content/Play")) << fail();
    ASSERT_TRUE(page.RunScript(scripts / "web_offline_deal.script", 90)) << fail();
    EXPECT_TRUE(page.Screenshot("web_offline_deal.png"));
    ASSERT_TRUE(page.RunScript(scripts / "web_play_to_end.script", 240)) << fail();
    EXPECT_TRUE(page.Screenshot("web_offline_end.png"));
    ASSERT_TRUE(page.Click("EndGame/Panel/Content/Leave")) << fail();
    // Leaving shows the house's promotion over the menu; it is closed as a player would.
    if (page.WaitShown("HouseAdvert/Panel/Content/Close", 10)) {
        EXPECT_TRUE(page.Click("HouseAdvert/Panel/Content/Close"));
    }

    // Online: the page's room, which the desktop player joins and leaves mid-match.
    ASSERT_TRUE(page.Click("MainMenu/PlayOnline")) << fail();
    ASSERT_TRUE(page.WaitShown("Lobby/Rooms/Search", 60)) << fail();
    ASSERT_TRUE(page.RunScript(scripts / "web_online_host.script", 60)) << fail();
    EXPECT_TRUE(page.Screenshot("web_room.png"));
    WritePreferences(work / "config_desktop", Profile("Bia Rodada", "truco_avatar_0012"));
    const ClientRun fast{"pt_BR", R"({"timeToAutoStart":10})", {"--speed", "10", "--seed", "7"}};
    std::vector<Client> desktop{Start("desktop", scripts / "desktop_guest.script", work / "config_desktop", work, server.Port(), fast)};
    ASSERT_TRUE(page.RunScript(scripts / "web_online_deal.script", 150)) << fail();
    EXPECT_TRUE(page.Screenshot("web_online_deal.png"));
    ASSERT_TRUE(page.RunScript(scripts / "web_play_to_end.script", 300)) << fail() << "\nthe desktop client's log:\n" << Read(desktop[0].log);
    EXPECT_TRUE(page.Screenshot("web_online_end.png"));
    WaitAll(desktop, 60);

    const std::string desktopLog = Read(desktop[0].log);
    EXPECT_TRUE(WIFEXITED(desktop[0].status) && WEXITSTATUS(desktop[0].status) == 0) << desktopLog;
    EXPECT_NE(desktopLog.find("Script finished with 0 failure(s)"), std::string::npos) << desktopLog;
    EXPECT_NE(desktopLog.find("Setup the Game Controller"), std::string::npos) << "the desktop client never sat at the table";
    // The page's player is known to the desktop by the name the page published (a default one).
    EXPECT_NE(desktopLog.find("Player - Player_"), std::string::npos) << desktopLog;
    const std::string console = page.ConsoleText();
    EXPECT_NE(console.find("A bot takes the seat 1 of the player who left"), std::string::npos) << console;
    // Both matches ended on the page, one of each kind, as its analytics record them.
    const std::string analytics = page.PageFile("/home/web_user/.config/quillo-truco/analytics.jsonl");
    EXPECT_EQ(Count(analytics, std::regex(R"(Match:EndGame:(Win|Lose):Paulista:Offline)")), 1) << analytics;
    EXPECT_EQ(Count(analytics, std::regex(R"(Match:EndGame:(Win|Lose):Paulista:Online)")), 1) << analytics;
    // The browser keeps the preferences: a second visit goes to the menu with no privacy question,
    // for the same player.
    const json stored = browser.Evaluate("localStorage.getItem('/home/web_user/.config/quillo-truco/preferences.json')");
    ASSERT_TRUE(stored.is_string()) << "no preferences in the page's storage";
    const json preferences = json::parse(stored.get<std::string>(), nullptr, false);
    EXPECT_EQ(preferences.value("General_First_Time", -1), 0) << stored;
    EXPECT_NE(preferences.value("localPlayer", "").find("Player_"), std::string::npos) << stored;
    ASSERT_TRUE(browser.Navigate(address));
    ASSERT_TRUE(page.WaitShown("MainMenu/PlayOffline", 60)) << fail();
    EXPECT_FALSE(page.Control("PrivacyPopup/Panel/Content/Accept").value("shown", true));
    EXPECT_TRUE(page.Screenshot("web_menu_again.png"));

    for (const char* shot : {"web_menu.png", "web_menu_again.png", "web_offline_deal.png", "web_offline_end.png", "web_room.png", "web_online_deal.png",
                             "web_online_end.png", "desktop_deal.png"})
        EXPECT_TRUE(fs::exists(work / shot) && fs::file_size(work / shot) > 1000) << shot;
}

}  // namespace
}  // namespace WebTest
