// The game's page in a real browser: headless Chromium opens /play from a real quillo-server
// serving the web build, answers the privacy question and goes through the menu with clicks on the
// page (the browser's own mouse events), plays an offline match against a bot to the end screen,
// then hosts an online room of two seats that a desktop client (offscreen) joins; the desktop
// player leaves mid-match, a bot takes the seat on the page's word (the page is the room's master),
// and the page plays on to the end screen; a second visit finds the preferences kept in the
// browser, and the account the page made on going online: it signs in with the same key again.
// The profile exports the key as a download and imports a key file picked in the browser. The
// tables are played by the game's UI automation run inside the page. Screenshots of
// both sides land in the build's test output. Skipped when no browser is installed or the web
// build is missing (scripts/setup --web, scripts/build-web).
#include <gtest/gtest.h>

#include <regex>

#include "core/build_tree.h"
#include "lobby/client_process.h"
#include "lobby/server_process.h"
#include "net/account_key.h"
#include "server/accounts/account_store.h"
#include "server/accounts/database.h"
#include "server/headless_chromium.h"

namespace WebTest {
namespace {

using namespace LobbyTest;
using nlohmann::json;
using Norvane::Multiplayer::AccountKey;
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

    // The preferences as the page keeps them in the browser's storage (null when there are none).
    json Preferences() {
        json text = _browser.Evaluate("localStorage.getItem('/home/web_user/.config/quillo-truco/preferences.json')");
        return text.is_string() ? json::parse(text.get<std::string>(), nullptr, false) : json();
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

// Until `done`, looking every 100 ms for at most `seconds`.
bool Until(const std::function<bool()>& done, int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// Whether the server's accounts database holds the account of this public key.
bool KnownAccount(const ServerProcess& server, const std::string& publicKey) {
    auto db = ZQ::Server::Accounts::OpenDatabase(server.DatabaseFile());
    return ZQ::Server::Accounts::AccountStore(*db).Find(publicKey).has_value();
}

TEST(GameInBrowser, OffersThePrivacyQuestionAndMenuThenPlaysAnOfflineAndAnOnlineMatchToTheEndScreen) {
    if (!HeadlessChromium::Usable(QUILLO_CHROMIUM)) GTEST_SKIP() << "no Chromium installed (package chromium)";
    const std::string pageDir = ZQ::Core::BuildTree::Path("web-page").string();
    if (!fs::exists(fs::path(pageDir) / "index.html")) GTEST_SKIP() << "no web build in " << pageDir << " (scripts/build-web)";
    // The clocks of the page and the desktop client run ten times faster: lift the per-connection limits of real players.
    ServerProcess server({"--web-root", pageDir, "--messages-per-second", "100000", "--message-burst", "100000",
                          "--events-per-second", "100000", "--event-burst", "100000"});
    const fs::path work = ZQ::Core::BuildTree::Path("build") / "tests" / "web" / "browser_play";
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path scripts = ZQ::Core::BuildTree::Path("source") / "tests" / "web";

    HeadlessChromium browser(QUILLO_CHROMIUM);
    std::string error;
    ASSERT_TRUE(browser.Start((work / "chromium.log").string(), error)) << error;
    ASSERT_TRUE(browser.Call("Emulation.setDeviceMetricsOverride", {{"width", 540}, {"height", 960}, {"deviceScaleFactor", 1}, {"mobile", false}})
                    .is_object());
    GamePage page(browser, work);
    // The page's room is dealt by the page, whose clock runs as fast as the desktop's.
    const std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) + "/play/?speed=10&seed=5&dealt-by=player";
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
    const json preferences = page.Preferences();
    ASSERT_TRUE(preferences.is_object()) << "no preferences in the page's storage";
    EXPECT_EQ(preferences.value("General_First_Time", -1), 0) << preferences;
    EXPECT_NE(preferences.value("localPlayer", "").find("Player_"), std::string::npos) << preferences;
    // Going online made the page's account key, kept with the preferences, and signed in with it.
    const std::string seed = preferences.value("Account_Key", "");
    const auto key = AccountKey::FromSeedHex(seed);
    ASSERT_TRUE(key) << "no account key with the preferences";
    EXPECT_TRUE(KnownAccount(server, key->PublicHex())) << "the server has no account of the page's key";
    const std::regex signedIn("Signed in to the account");
    const int signIns = Count(page.ConsoleText(), signedIn);
    EXPECT_GE(signIns, 1) << fail();
    ASSERT_TRUE(browser.Navigate(address));
    ASSERT_TRUE(page.WaitShown("MainMenu/PlayOffline", 60)) << fail();
    EXPECT_FALSE(page.Control("PrivacyPopup/Panel/Content/Accept").value("shown", true));
    EXPECT_TRUE(page.Screenshot("web_menu_again.png"));
    // A returning player is greeted by the house's promotion, closed as a player would.
    auto closeAdvert = [&] {
        if (page.WaitShown("HouseAdvert/Panel/Content/Close", 5)) {
            EXPECT_TRUE(page.Click("HouseAdvert/Panel/Content/Close"));
        }
    };
    closeAdvert();
    // The same account after the reload: online again, it signs in with the key it kept.
    ASSERT_TRUE(page.Click("MainMenu/PlayOnline")) << fail();
    ASSERT_TRUE(page.WaitShown("Lobby/Rooms/Search", 60)) << fail();
    EXPECT_TRUE(Until([&] { return Count(page.ConsoleText(), signedIn) > signIns; }, 30)) << "no sign-in after the reload\n" << fail();
    EXPECT_EQ(page.Preferences().value("Account_Key", ""), seed) << "the reload changed the account key";

    // The profile's export is a download of the key file, its import the file picked in the browser.
    ASSERT_TRUE(browser.Navigate(address));
    ASSERT_TRUE(page.WaitShown("MainMenu/PlayOffline", 60)) << fail();
    closeAdvert();
    ASSERT_TRUE(page.Click("MainMenu/Profile")) << fail();
    const fs::path downloads = work / "downloads";
    fs::create_directories(downloads);
    ASSERT_TRUE(browser.Call("Browser.setDownloadBehavior", {{"behavior", "allow"}, {"downloadPath", downloads.string()}}).is_object());
    ASSERT_TRUE(page.Click("ProfilePopup/Panel/Content/ExportKey")) << fail();
    const fs::path exported = downloads / "quillo-truco-account.txt";
    ASSERT_TRUE(Until([&] { return fs::exists(exported); }, 30)) << "no download of the key\n" << fail();
    const auto exportedKey = AccountKey::FromExportText(Read(exported));
    ASSERT_TRUE(exportedKey) << Read(exported);
    EXPECT_EQ(exportedKey->PublicHex(), key->PublicHex());
    ASSERT_TRUE(page.Click("@UI-GenericPopupMessage/Panel/Content/Close")) << fail();
    const auto other = AccountKey::Generate();
    const fs::path picked = work / "other-account.txt";
    std::ofstream(picked) << other->ExportText();
    browser.Watch("Page.fileChooserOpened");
    ASSERT_TRUE(browser.Call("Page.setInterceptFileChooserDialog", {{"enabled", true}}).is_object());
    ASSERT_TRUE(page.Click("ProfilePopup/Panel/Content/ImportKey")) << fail();
    const json chooser = browser.WaitEvent("Page.fileChooserOpened", 30000);
    ASSERT_TRUE(chooser.is_object()) << "no file picker\n" << fail();
    ASSERT_TRUE(browser.Call("DOM.setFileInputFiles", {{"files", {picked.string()}}, {"backendNodeId", chooser["backendNodeId"]}}).is_object());
    EXPECT_TRUE(Until([&] { return page.Preferences().value("Account_Key", "") == other->SeedHex(); }, 30)) << fail();
    EXPECT_TRUE(page.Screenshot("web_key_imported.png"));

    for (const char* shot : {"web_menu.png", "web_menu_again.png", "web_offline_deal.png", "web_offline_end.png", "web_room.png", "web_online_deal.png",
                             "web_online_end.png", "desktop_deal.png", "web_key_imported.png"})
        EXPECT_TRUE(fs::exists(work / shot) && fs::file_size(work / shot) > 1000) << shot;
}

}  // namespace
}  // namespace WebTest
