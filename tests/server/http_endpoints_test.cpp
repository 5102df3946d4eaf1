// The HTTP side: health, remote configuration and the analytics intake, through the pure handler
// for the table of cases and once over a real socket.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "net/realtime_harness.h"
#include "server/http_exchange.h"
#include "server/http_endpoints.h"

namespace QuilloTest {
namespace {

using ZQ::Server::HttpEndpoints;
using ZQ::Server::ServerSettings;

// A file that cannot be opened gives an empty list, so a missing analytics file counts as zero
// lines. The newline that ends the last line adds no empty entry, so the size is the number of
// lines written.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Each test changes `settings` first and builds its own HttpEndpoints from them afterwards; keep
// that order when adding a setting to a test.
class Endpoints : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time from appending
        // to each other's file.
        settings.analyticsFile = ::testing::TempDir() + "quillo-endpoints-" + std::to_string(::getpid()) + ".jsonl";
        // Process ids come round again, and lines left under the same name would upset the tests
        // that expect exact counts.
        std::remove(settings.analyticsFile.c_str());
        settings.seasonEventType = "xmas";
        settings.androidMultiplayerServer = "1.7";
        settings.storeUrl = "https://store.example.org/quillo";
        settings.supportMail = "help@example.org";
        // Differs from the default of 3, so the configuration test can tell a configured value
        // from a built-in one.
        settings.housePromoEveryMatches = 5;
        // Small enough for the body with a 2000-character name to pass it and get 413.
        settings.maxAnalyticsBodyBytes = 1024;
    }
    void TearDown() override { std::remove(settings.analyticsFile.c_str()); }
    ServerSettings settings;
};

TEST_F(Endpoints, HealthAndConfigAnswerWithTheSettings) {
    HttpEndpoints e(settings);
    EXPECT_EQ(e.Handle("GET", "/health", "").status, 200);
    // The target carries a query string, which must not keep the path from matching /config.
    auto config = nlohmann::json::parse(e.Handle("GET", "/config?platform=android", "").body);
    EXPECT_EQ(config["season-event-type"], "xmas");
    EXPECT_EQ(config["android-multiplayer-server"], "1.7");
    EXPECT_EQ(config["store-url"], "https://store.example.org/quillo");
    // The fixture leaves this one unset: the key is still present, with an empty text.
    EXPECT_EQ(config["developer-apps-url"], "");
    EXPECT_EQ(config["support-mail"], "help@example.org");
    EXPECT_EQ(config["house-promo-every-matches"], 5);
    ServerSettings defaults;
    auto plain = nlohmann::json::parse(HttpEndpoints(defaults).Handle("GET", "/config", "").body);
    EXPECT_EQ(plain["season-event-type"], "");
    EXPECT_EQ(plain["android-multiplayer-server"], "");
    // No made-up addresses: an operator who gives none offers no links.
    for (const char* link : {"store-url", "developer-apps-url", "support-mail"}) EXPECT_EQ(plain[link], "") << link;
    EXPECT_EQ(plain["house-promo-every-matches"], 3);
}

// The server's files go to its data folder, never to the folder it was started in: a relative name
// is taken inside data-dir, whose default is the user's state folder; an absolute one stands.
TEST(ServerFiles, ARelativeFileIsInTheDataFolderWhoseDefaultIsTheUsersStateFolder) {
    // An empty dataDir stands for "none given", while an unset environment variable is nullopt,
    // since unset and empty are different states.
    struct Case {
        const char* name;
        std::optional<std::string> xdg, home;  // none: unset
        std::string dataDir, file, expected;
    };
    // The second row, for example, has no XDG_STATE_HOME, so /home/ana gains .local/state, then
    // quillo-server, then the file's name. With a data folder given, as in the fourth row, neither
    // variable matters and no quillo-server part is added.
    const Case cases[] = {
        {"the default", "/srv/state", "/home/ana", "", "quillo-analytics.jsonl", "/srv/state/quillo-server/quillo-analytics.jsonl"},
        {"no state folder", std::nullopt, "/home/ana", "", "quillo-analytics.jsonl", "/home/ana/.local/state/quillo-server/quillo-analytics.jsonl"},
        {"a relative state folder is ignored", "state", "/home/ana", "", "a.jsonl", "/home/ana/.local/state/quillo-server/a.jsonl"},
        {"a data folder given", "/srv/state", "/home/ana", "/var/lib/quillo", "events/a.jsonl", "/var/lib/quillo/events/a.jsonl"},
        {"an absolute file", "/srv/state", "/home/ana", "/var/lib/quillo", "/tmp/a.jsonl", "/tmp/a.jsonl"},
    };
    // The values are copied because the pointer from getenv may not outlive the setenv calls
    // below; an empty optional remembers that the variable was unset, so it can be unset again.
    std::optional<std::string> savedXdg, savedHome;
    if (const char* v = std::getenv("XDG_STATE_HOME")) savedXdg = v;
    if (const char* v = std::getenv("HOME")) savedHome = v;
    auto set = [](const char* name, const std::optional<std::string>& value) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    };
    // The environment belongs to the whole process and is put back after the loop. The check
    // inside is an EXPECT, so a failing row does not return before that happens.
    for (const auto& c : cases) {
        set("XDG_STATE_HOME", c.xdg);
        set("HOME", c.home);
        // Built only after both variables are set, because the expected path depends on them.
        ServerSettings s;
        s.dataDir = c.dataDir;
        s.analyticsFile = c.file;
        EXPECT_EQ(HttpEndpoints(s).AnalyticsPath(), c.expected) << c.name;
    }
    set("XDG_STATE_HOME", savedXdg);
    set("HOME", savedHome);
    // Runs with the restored environment, so only the path's being absolute can be checked, not
    // its text.
    ServerSettings defaults;
    EXPECT_TRUE(std::filesystem::path(HttpEndpoints(defaults).AnalyticsPath()).is_absolute()) << "not the working folder";
}

// The program's start puts every file named by a relative path into the data folder, which it
// makes; a database server's address and absolute paths stay as given.
TEST(ServerFiles, TheProgramsFilesNamedRelativelyGoIntoTheDataFolder) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / ("quillo-files-" + std::to_string(::getpid()));
    // Clears what an earlier run may have left, so that the folder and its permissions found below
    // are this run's work.
    std::filesystem::remove_all(folder);
    ServerSettings s;
    s.dataDir = folder.string();
    s.matchLog = "turns.jsonl";
    // The result is false on success, hence ASSERT_FALSE; the paths below mean nothing if the call
    // failed.
    ASSERT_FALSE(s.PlaceFilesInDataDir());
    // The database, the pending matches and the analytics file were not set above, so these three
    // checks also fix their default names.
    EXPECT_EQ(s.database, (folder / "quillo-accounts.db").string());
    EXPECT_EQ(s.pendingMatchesDir, (folder / "quillo-pending-matches").string());
    EXPECT_EQ(s.analyticsFile, (folder / "quillo-analytics.jsonl").string());
    EXPECT_EQ(s.matchLog, (folder / "turns.jsonl").string());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The mask keeps the nine read, write and execute bits, and owner_all is 0700: the group and
    // others get nothing.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    ServerSettings given;
    given.dataDir = folder.string();
    given.database = "postgresql://quillo@db.example.org/quillo";
    given.pendingMatchesDir = "/var/lib/quillo/pending";
    // An empty name means the log is off and has to stay empty; joined to the folder it would turn
    // into a path.
    given.matchLog = "";
    // The folder exists by now, so this call also shows that an existing one is no error.
    ASSERT_FALSE(given.PlaceFilesInDataDir());
    EXPECT_EQ(given.database, "postgresql://quillo@db.example.org/quillo");
    EXPECT_EQ(given.pendingMatchesDir, "/var/lib/quillo/pending");
    EXPECT_EQ(given.matchLog, "") << "no match log asked for";
    std::filesystem::remove_all(folder);
}

TEST(ServerFiles, TheDataFolderIsMadeWhenTheFirstLinesArrive) {
    // Neither the folder nor its parent exists, so making it takes more than one level. The
    // clean-up removes the parent, and `nested` goes with it.
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / ("quillo-data-" + std::to_string(::getpid())) / "nested";
    std::filesystem::remove_all(folder.parent_path());
    ServerSettings s;
    s.dataDir = folder.string();
    HttpEndpoints e(s);
    EXPECT_FALSE(std::filesystem::exists(folder)) << "nothing is written before an event comes";
    // The last argument is the client's address, which the intake's budget goes by.
    EXPECT_EQ(e.Handle("POST", "/analytics", R"({"name":"Menu:Play:Offline"})", "10.0.0.1").status, 200);
    EXPECT_TRUE(std::filesystem::exists(folder / "quillo-analytics.jsonl"));
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(folder.parent_path());
}

TEST_F(Endpoints, AnalyticsAppendsOneLinePerEventAndRefusesBadBodiesWhole) {
    HttpEndpoints e(settings);
    // `linesAfter` is the running total in the file, not what the case adds: the cases share one
    // file, so moving or inserting one changes the numbers after it.
    struct Case { const char* name; std::string method, target, body; int status; std::size_t linesAfter; };
    // The count goes 1, then 1 + 2 = 3 after the batch, stays at 3 through the refused bodies, and
    // ends at 4. The batch with a nameless second event adds nothing although its first event is
    // good, because a body is checked whole before a line is written.
    const std::vector<Case> cases = {
        {"one event", "POST", "/analytics", R"({"name":"Match:EndGame:Leave","value":1})", 200, 1},
        {"a batch", "POST", "/analytics", R"([{"name":"Lobby:EnterRoom:Paulista:Created"},{"name":"Tutorial:Start"}])", 200, 3},
        {"not JSON", "POST", "/analytics", "name=x", 400, 3},
        {"an event without a name", "POST", "/analytics", R"([{"name":"ok"},{"value":2}])", 400, 3},
        {"a name of the wrong type", "POST", "/analytics", R"({"name":5})", 400, 3},
        {"a body too large", "POST", "/analytics", R"({"name":")" + std::string(2000, 'x') + R"("})", 413, 3},
        {"a newline inside a text stays on one line", "POST", "/analytics", "{\"name\":\"a\\nb\"}", 200, 4},
        {"GET on the intake", "GET", "/analytics", "", 405, 4},
        {"POST on config", "POST", "/config", "{}", 405, 4},
        {"unknown path", "GET", "/secrets", "", 404, 4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(e.Handle(k.method, k.target, k.body).status, k.status);
        EXPECT_EQ(Lines(settings.analyticsFile).size(), k.linesAfter);
    }
    auto lines = Lines(settings.analyticsFile);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "Match:EndGame:Leave");
    // Parsing gives back a real newline, so the file holds it escaped, which is what keeps an
    // event on one line.
    EXPECT_EQ(nlohmann::json::parse(lines[3])["name"], "a\nb");
}

TEST_F(Endpoints, AnalyticsKeepsABudgetPerClientAddress) {
    // One request is earned back every 1000 seconds, so nothing refills while the test runs and
    // only the burst of 3 counts.
    settings.analyticsPerSecond = 0.001;
    settings.analyticsBurst = 3;
    HttpEndpoints e(settings);
    const std::string event = R"({"name":"Match:Start"})";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e.Handle("POST", "/analytics", event, "10.0.0.1").status, 200);
    EXPECT_EQ(e.Handle("POST", "/analytics", event, "10.0.0.1").status, 429);
    // The same kind of body gets 400 while there is budget; 429 here shows that the budget is
    // checked before the body.
    EXPECT_EQ(e.Handle("POST", "/analytics", "not json", "10.0.0.1").status, 429);  // a bad body costs too
    EXPECT_EQ(e.Handle("POST", "/analytics", event, "10.0.0.2").status, 200);
    // Three lines from the first address and one from the second; the two refused requests left
    // none.
    EXPECT_EQ(Lines(settings.analyticsFile).size(), 4u);
    EXPECT_EQ(e.Handle("GET", "/health", "", "10.0.0.1").status, 200);  // only the intake is budgeted
}

TEST_F(Endpoints, TheAnalyticsFileMovesAsideAtItsCapSoTheDiskHoldsAtMostTwo) {
    settings.maxAnalyticsFileBytes = 300;
    const std::string older = settings.analyticsFile + ".1";
    // SetUp clears only the current file, so the one moved aside has to be removed here and again
    // at the end.
    std::remove(older.c_str());
    HttpEndpoints e(settings);
    // Each event comes from an address of its own, so the budget per client cannot refuse one.
    for (int i = 0; i < 20; ++i) {
        // A body is 59 bytes, or 60 once the number has two digits: 1190 in all, against the 600
        // that two files of 300 may hold. The file therefore moves more than once and the oldest
        // events are lost.
        std::string body = R"({"name":"Event:)" + std::to_string(i) + ":" + std::string(40, 'x') + R"("})";
        ASSERT_EQ(e.Handle("POST", "/analytics", body, "10.0.0." + std::to_string(i)).status, 200);
    }
    auto current = Lines(settings.analyticsFile), previous = Lines(older);
    ASSERT_FALSE(previous.empty());
    EXPECT_LE(std::filesystem::file_size(settings.analyticsFile), 300u);
    EXPECT_LE(std::filesystem::file_size(older), 300u);
    // rfind with position 0 tests only the start of the text: the newest event must be in the
    // current file, not in the one moved aside.
    EXPECT_EQ(nlohmann::json::parse(current.back())["name"].get<std::string>().rfind("Event:19:", 0), 0u);
    // Counts what was written since the start, including lines no longer in either file.
    EXPECT_EQ(e.AnalyticsLinesWritten(), 20u);
    std::remove(older.c_str());
}

TEST(HttpOverSocket, TheServerAnswersPlainRequestsOnItsWebSocketPort) {
    ServerThread server;
    // Exchange reads until the server closes; without `Connection: close` it could sit out its
    // three-second receive timeout.
    std::string health = Exchange(server.Port(), "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_NE(health.find("200 OK"), std::string::npos);
    EXPECT_NE(health.find(R"({"status":"ok"})"), std::string::npos);
    std::string body = R"({"name":"Match:Start"})";
    std::string posted = Exchange(server.Port(), "POST /analytics HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: " +
                                                     std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_NE(posted.find("200 OK"), std::string::npos);
    // A well-formed WebSocket handshake, so the path alone is the reason for the 404.
    std::string wrongPath = Exchange(server.Port(),
                                     "GET /elsewhere HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                                     "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
    EXPECT_NE(wrongPath.find("404"), std::string::npos);
}

// A request the server cannot take is answered, and only then is the connection closed.
TEST(HttpOverSocket, ARequestThatCannotBeReadIsAnsweredBeforeTheConnectionCloses) {
    ServerThread server;
    const std::string post = "POST /analytics HTTP/1.1\r\nHost: x\r\n";
    struct Case { const char* name; std::string request; int status; };
    // None of these requests asks for the connection to be closed, so the `Connection: close`
    // checked below is the server's own decision. The last case sends one byte of the 100000 it
    // declares: the 413 has to come from the declared length, without waiting for the rest.
    const std::vector<Case> cases = {
        {"a header over 8 KB", "GET /health HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(9000, 'a') + "\r\n\r\n", 431},
        {"a Content-Length that is no number", post + "Content-Length: 2x\r\n\r\n{}", 400},
        {"two Content-Lengths that differ", post + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400},
        {"Content-Length, then Transfer-Encoding", post + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n{}", 400},
        {"Transfer-Encoding, then Content-Length", post + "Transfer-Encoding: chunked\r\nContent-Length: 2\r\n\r\n0\r\n\r\n", 400},
        {"a broken request line", "GET /health HTTQ/1.1\r\nHost: x\r\n\r\n", 400},
        {"the HTTP/2 preface", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", 505},
        {"a body over the limit", post + "Content-Length: 100000\r\n\r\n{", 413},
    };
    for (const auto& c : cases) {
        HttpAnswer a;
        a.raw = Exchange(server.Port(), c.request);
        // "HTTP/1.1 431" is 12 characters with the status at 9 to 11; anything shorter would make
        // substr or stoi throw and hide the remaining cases.
        if (a.raw.size() < 12) {
            ADD_FAILURE() << c.name << ": no answer";
            continue;
        }
        EXPECT_EQ(std::stoi(a.raw.substr(9, 3)), c.status) << c.name;
        EXPECT_NE(a.raw.find("Connection: close\r\n"), std::string::npos) << c.name;
    }
    // The server is whole after them.
    EXPECT_NE(Exchange(server.Port(), "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").find("200 OK"), std::string::npos);
}

}  // namespace
}  // namespace QuilloTest
