// The console's accounts card in a real browser (headless Chromium): connections signed in to an
// account, a match rated, and the database answering. Skipped when no Chromium is installed.
#include <unistd.h>

#include <filesystem>
#include <future>

#include "net/account_key.h"
#include "net/realtime_harness.h"
#include "server/accounts/accounts_service.h"
#include "server/accounts/sample_match.h"
#include "server/headless_chromium.h"

namespace QuilloTest {
namespace {

using nlohmann::json;

constexpr const char* TOKEN = "operator-accounts-5e1c2b";

// Gives null until the page is ready and the console is visible, and an empty cells array while
// the table has no row, so the caller can poll it and tell "not yet" from a real answer.
constexpr const char* ACCOUNTS_SHOWN = R"JS((() => {
  if (document.body.dataset.ready !== 'yes' || document.getElementById('console').hidden) return null;
  const card = document.getElementById('accounts-card');
  const row = document.querySelector('#accounts tbody tr');
  return { hidden: card.hidden, database: document.getElementById('accounts-database').textContent,
           cells: row ? [...row.cells].map((c) => c.textContent) : [] };
})())JS";

class ConsoleAccounts : public ::testing::Test {
protected:
    // A skip returns before the folder and the server exist, yet GoogleTest still runs TearDown,
    // which therefore has to cope with a null server and a missing folder.
    void SetUp() override {
        if (!HeadlessChromium::Usable(QUILLO_CHROMIUM)) GTEST_SKIP() << "no Chromium installed (package chromium)";
        std::filesystem::create_directories(_folder);
        auto s = ServerThread::Defaults();
        s.consoleToken = TOKEN;
        s.database = _folder + "/accounts.db";
        s.pendingMatchesDir = _folder + "/pending";
        server = std::make_unique<ServerThread>(s);
    }
    void TearDown() override {
        // The server goes first because its database and pending matches live in the folder
        // removed below; the error code keeps a failed removal from throwing.
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
    std::string _folder = ::testing::TempDir() + "quillo-console-accounts-" + std::to_string(::getpid());
    std::unique_ptr<ServerThread> server;
};

TEST_F(ConsoleAccounts, TheCardShowsSignedInPlayersMatchesRatedAndTheDatabase) {
    auto ana = std::make_shared<const AccountKey>(*AccountKey::Generate()), bia = std::make_shared<const AccountKey>(*AccountKey::Generate());
    TestClient a(server->Port(), "Ana"), b(server->Port(), "Bia");
    // The sign-in is requested before connecting and completes only while the clients are pumped,
    // hence the wait for both account names below.
    a->OpSignIn(ana);
    b->OpSignIn(bia);
    ASSERT_TRUE(Connect(a));
    ASSERT_TRUE(Connect(b));
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return !a->SignedInAccount().empty() && !b->SignedInAccount().empty(); }));
    auto match = AccountsTest::SampleMatch("n1-mesa-9", ana->PublicHex(), bia->PublicHex());
    std::promise<void> stored;
    // The callback holds a reference to the local promise, so the wait must end before the test
    // goes on; it also ensures the match is dealt with before the page is read.
    server->Server().Accounts().RecordMatch(match, [&](auto) { stored.set_value(); });
    stored.get_future().wait();

    std::filesystem::create_directories(TestOutputDir());
    const std::string output = TestOutputDir().string() + "/";
    HeadlessChromium browser(QUILLO_CHROMIUM);
    std::string error;
    ASSERT_TRUE(browser.Start(output + "chromium-accounts.log", error)) << error;
    ASSERT_TRUE(browser.Navigate("http://127.0.0.1:" + std::to_string(server->Port()) + "/console"));
    // The script returns false until the page is ready, then submits the form and returns true,
    // which ends the polling, so the token is sent once.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        return browser.Evaluate(std::string("(() => { if (document.body.dataset.ready !== 'yes') return false; document.getElementById('token').value = '") +
                                TOKEN + "'; document.getElementById('login').requestSubmit(); return true; })()") == true;
    }));
    json shown;
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] {
        shown = browser.Evaluate(ACCOUNTS_SHOWN);
        // The type is checked first because the script may still give null; five cells mean the
        // row has been filled in.
        return shown.is_object() && shown["cells"].size() == 5;
    }, 8000)) << shown;
    EXPECT_FALSE(shown["hidden"].get<bool>());
    EXPECT_EQ(shown["database"], "(sqlite, answering)");
    EXPECT_EQ(shown["cells"][0], "2") << "signed in";
    // This count covers one minute only, so the page has to be read within a minute of the match
    // being recorded; the waits above are kept to seconds.
    EXPECT_EQ(shown["cells"][1], "1") << "rated in the last minute";
    EXPECT_EQ(shown["cells"][2], "1") << "rated since the start";
    EXPECT_TRUE(browser.Screenshot(output + "console-accounts.png"));
}

}  // namespace
}  // namespace QuilloTest
