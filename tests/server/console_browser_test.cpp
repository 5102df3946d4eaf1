// The console page in a real browser (headless Chromium) against a real server whose rooms and
// players are made by real clients: the operator gives the token, the page shows the counts, the
// rooms and a room's members, and follows a player who leaves. Screenshots go to the build's test
// output. Skipped when no Chromium is installed.
#include "server/console_scene.h"
#include "server/headless_chromium.h"

namespace QuilloTest {
namespace {

using nlohmann::json;

// What the page shows, read from its document.
constexpr const char* SHOWN = R"JS((() => {
  const text = (id) => document.getElementById(id).textContent;
  const rooms = {};
  for (const tr of document.querySelectorAll('#rooms tbody tr[data-room]'))
    rooms[tr.dataset.room] = { cells: [...tr.cells].map((c) => c.textContent),
                               members: [...tr.querySelectorAll('li')].map((li) => li.textContent) };
  return { visible: !document.getElementById('console').hidden, online: text('players-online'),
           inRooms: text('players-in-rooms'), rooms: text('rooms-count'), roomRows: rooms,
           lobbies: [...document.querySelectorAll('#lobbies tbody tr')].map((tr) => tr.cells[0].textContent),
           address: location.href, status: text('status'), error: text('login-error') };
})())JS";

class ConsoleInBrowser : public ConsoleScene {
protected:
    void SetUp() override {
        if (!HeadlessChromium::Usable(QUILLO_CHROMIUM)) GTEST_SKIP() << "no Chromium installed (package chromium)";
        ConsoleScene::SetUp();
    }
    // Polls the page until `done` holds for what it shows; services the clients meanwhile.
    json ShownWhen(HeadlessChromium& browser, const std::function<bool(const json&)>& done) {
        json shown;
        Pump([&] {
            shown = browser.Evaluate(SHOWN);
            return shown.is_object() && done(shown);
        }, 8000);
        return shown;
    }
    static std::string Output(const std::string& name) {
        std::filesystem::create_directories(TestOutputDir());
        return (TestOutputDir() / name).string();
    }
};

TEST_F(ConsoleInBrowser, ThePageShowsRoomsCountsAndMembersAndFollowsAPlayerWhoLeaves) {
    HeadlessChromium browser(QUILLO_CHROMIUM);
    std::string error;
    ASSERT_TRUE(browser.Start(Output("chromium.log"), error)) << error;
    std::string page = "http://127.0.0.1:" + std::to_string(server.Port()) + "/console";
    ASSERT_TRUE(browser.Navigate(page));
    // The operator types the token into the page's form.
    json typed;
    ASSERT_TRUE(Pump([&] {
        typed = browser.Evaluate(std::string("(() => { if (document.body.dataset.ready !== 'yes') return false; const t = document.getElementById('token'); t.value = '") +
                                 TOKEN + "'; document.getElementById('login').requestSubmit(); return true; })()");
        return typed == true;
    }));

    json shown = ShownWhen(browser, [](const json& s) { return s["visible"] == true && s["roomRows"].size() == 2; });
    ASSERT_TRUE(shown.is_object());
    EXPECT_EQ(shown["online"], "3");
    EXPECT_EQ(shown["inRooms"], "3");
    EXPECT_EQ(shown["rooms"], "2");
    ASSERT_TRUE(shown["roomRows"].contains("mesa")) << shown.dump();
    const json& mesa = shown["roomRows"]["mesa"];
    EXPECT_EQ(mesa["cells"][1], "Paulista");
    EXPECT_EQ(mesa["cells"][2], "2 / 4");
    EXPECT_NE(mesa["cells"][3].get<std::string>().find("private"), std::string::npos);
    EXPECT_NE(mesa["cells"][4].get<std::string>().find("Ana"), std::string::npos);
    ASSERT_EQ(mesa["members"].size(), 2u);
    EXPECT_NE(mesa["members"][0].get<std::string>().find("Ana"), std::string::npos);
    EXPECT_NE(mesa["members"][1].get<std::string>().find("Bia"), std::string::npos);
    EXPECT_NE(shown["roomRows"]["sala-mineira"]["cells"][3].get<std::string>().find("locked"), std::string::npos);
    EXPECT_NE(std::find(shown["lobbies"].begin(), shown["lobbies"].end(), "Mineiro"), shown["lobbies"].end());
    EXPECT_EQ(shown["address"], page);  // the token never reaches the address
    EXPECT_TRUE(browser.Screenshot(Output("console.png")));

    // Bia leaves the table: the page follows without being reloaded.
    ASSERT_TRUE(bia->OpLeaveRoom(false));
    shown = ShownWhen(browser, [](const json& s) { return s["roomRows"].contains("mesa") && s["roomRows"]["mesa"]["members"].size() == 1; });
    ASSERT_TRUE(shown.is_object());
    ASSERT_EQ(shown["roomRows"]["mesa"]["members"].size(), 1u) << shown.dump();
    EXPECT_EQ(shown["roomRows"]["mesa"]["cells"][2], "1 / 4");
    EXPECT_EQ(shown["inRooms"], "2");
    EXPECT_EQ(shown["online"], "3");
    EXPECT_TRUE(browser.Screenshot(Output("console-after-leave.png")));
}

}  // namespace
}  // namespace QuilloTest
