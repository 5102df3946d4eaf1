// The operator's console and metrics against a real server with real clients: off without a
// token, the figures only for the right token, nothing secret in anything served, the figures
// themselves, and /metrics read by a strict parser of the Prometheus text format.
#include <nlohmann/json.hpp>

#include <mutex>

#include "server/console_scene.h"
#include "server/http_exchange.h"
#include "server/operator_console.h"
#include "server/prometheus_text.h"
#include "server/relay_latency.h"

namespace QuilloTest {
namespace {

using nlohmann::json;

const std::vector<std::string> PAGE_FILES = {"/console", "/console/console.js", "/console/console.css"};
const std::vector<std::string> FIGURES = {"/console/state", "/metrics"};

TEST(OperatorConsoleOff, WithoutATokenEveryConsolePathIsNotFound) {
    ServerThread server;  // no console-token
    for (const auto& path : {"/console", "/console/console.js", "/console/state", "/metrics", "/console/elsewhere"}) {
        EXPECT_EQ(Get(server.Port(), path).status, 404) << path;
        EXPECT_EQ(Get(server.Port(), path, Bearer("")).status, 404) << path;
    }
    EXPECT_EQ(Get(server.Port(), "/health").status, 200);
}

TEST(OperatorConsoleToken, OnlyTheRightBearerTokenOpensTheFigures) {
    auto settings = ServerThread::Defaults();
    settings.consoleToken = "right-token-0123456789";
    ServerThread server(settings);
    struct Case { const char* name; std::string headers; int status; };
    const std::vector<Case> cases = {
        {"no token", "", 401},
        {"empty bearer", Bearer(""), 401},
        {"wrong token of the same length", Bearer("wrong-token-012345678"), 401},
        {"a prefix of the token", Bearer("right-token"), 401},
        {"the token and more", Bearer("right-token-0123456789x"), 401},
        {"another scheme", "Authorization: Basic right-token-0123456789\r\n", 401},
        {"the token in a cookie", "Cookie: token=right-token-0123456789\r\n", 401},
        {"the right token", Bearer("right-token-0123456789"), 200},
        {"the scheme in capitals", "Authorization: BEARER right-token-0123456789\r\n", 200},
    };
    for (const auto& path : FIGURES)
        for (const Case& k : cases) {
            auto a = Get(server.Port(), path, k.headers);
            EXPECT_EQ(a.status, k.status) << path << ": " << k.name;
            if (k.status == 401) {
                EXPECT_EQ(a.headers["www-authenticate"].rfind("Bearer", 0), 0u) << path;
            }
        }
    // The token in the address opens nothing.
    EXPECT_EQ(Get(server.Port(), "/console/state?token=right-token-0123456789").status, 401);
    // The page's own files hold no figures and load without the token; nothing else is served.
    for (const auto& path : PAGE_FILES) EXPECT_EQ(Get(server.Port(), path).status, 200) << path;
    EXPECT_EQ(Get(server.Port(), "/console/elsewhere").status, 404);
    std::string post = Exchange(server.Port(), "POST /console/state HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                                "Authorization: Bearer right-token-0123456789\r\nContent-Length: 0\r\n\r\n");
    EXPECT_NE(post.find("405"), std::string::npos);
}

// The server's log lines, kept while a test looks at them.
std::mutex g_linesMutex;
std::vector<std::string> g_lines;
void KeepLine(ZQ::Core::LogLevel, const std::string& text) {
    std::lock_guard lock(g_linesMutex);
    g_lines.push_back(text);
}

TEST(OperatorConsoleToken, WrongTokensAreLoggedWithoutTheGuessAndFewAreAllowedPerAddress) {
    auto settings = ServerThread::Defaults();
    settings.consoleToken = "right-token-0123456789";
    settings.consoleFailureBurst = 3;
    settings.consoleFailuresPerMinute = 0.01;  // nothing grows back while the test runs
    ServerThread server(settings);
    ZQ::Server::ServerLog::SetSink(&KeepLine);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Get(server.Port(), "/metrics", Bearer("guess-" + std::to_string(i))).status, 401) << i;
    auto locked = Get(server.Port(), "/console/state", Bearer("right-token-0123456789"));
    EXPECT_EQ(locked.status, 429) << "the right token too, once the address is out of tries";
    EXPECT_FALSE(locked.headers["retry-after"].empty());
    EXPECT_EQ(Get(server.Port(), "/metrics").status, 401) << "asking without a token is no try";
    EXPECT_EQ(Get(server.Port(), "/console").status, 200) << "the page itself holds nothing";
    ZQ::Server::ServerLog::SetSink(&ServerLineToStderr);
    std::lock_guard lock(g_linesMutex);
    int wrong = 0;
    for (const auto& line : g_lines) {
        EXPECT_EQ(line.find("guess-"), std::string::npos) << line;
        EXPECT_EQ(line.find("right-token"), std::string::npos) << line;
        if (line.find("wrong operator token from 127.0.0.1") != std::string::npos) ++wrong;
    }
    EXPECT_EQ(wrong, 3);
}

class OperatorConsole : public ConsoleScene {
protected:
    json State() {
        auto a = Get(server.Port(), "/console/state", Bearer(TOKEN));
        EXPECT_EQ(a.status, 200);
        return json::parse(a.body, nullptr, false);
    }
    PromText Metrics() {
        auto a = Get(server.Port(), "/metrics", Bearer(TOKEN));
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.headers["content-type"].rfind("text/plain; version=0.0.4", 0), 0u);
        PromText p;
        std::string fault = p.Parse(a.body);
        EXPECT_EQ(fault, "") << a.body;
        return p;
    }
    static const json* RoomNamed(const json& state, const std::string& name) {
        for (const auto& r : state["roomList"]["rooms"])
            if (r["name"] == name) return &r;
        return nullptr;
    }
};

TEST_F(OperatorConsole, NoResponseHoldsAPasswordATokenOrChatText) {
    std::vector<HttpAnswer> answers;
    for (const auto& path : PAGE_FILES) answers.push_back(Get(server.Port(), path));
    for (const auto& path : FIGURES) {
        answers.push_back(Get(server.Port(), path, Bearer(TOKEN)));
        answers.push_back(Get(server.Port(), path, Bearer("not-the-token")));
    }
    for (const auto& a : answers) {
        EXPECT_NE(a.status, 0);
        for (const auto& secret : Secrets()) {
            ASSERT_FALSE(secret.empty());
            EXPECT_EQ(a.raw.find(secret), std::string::npos) << "a response holds " << secret << ":\n" << a.raw.substr(0, 300);
        }
    }
}

TEST_F(OperatorConsole, TheStateShowsLobbiesRoomsAndTheirMembers) {
    json s = State();
    ASSERT_TRUE(s.is_object());
    EXPECT_EQ(s["players"]["online"], 3);
    EXPECT_EQ(s["players"]["inRooms"], 3);
    EXPECT_EQ(s["rooms"], 2);
    EXPECT_EQ(s["chat"]["connections"], 1);
    const json* mesa = RoomNamed(s, "mesa");
    ASSERT_NE(mesa, nullptr);
    EXPECT_EQ((*mesa)["lobby"], "Paulista");
    EXPECT_EQ((*mesa)["form"], "Paulista");
    EXPECT_EQ((*mesa)["seats"], 2);
    EXPECT_EQ((*mesa)["maxPlayers"], 4);
    EXPECT_EQ((*mesa)["private"], true);
    EXPECT_EQ((*mesa)["locked"], false);
    EXPECT_EQ((*mesa)["masterNickname"], "Ana");
    EXPECT_GE((*mesa)["ageSeconds"].get<double>(), 0.0);
    ASSERT_EQ((*mesa)["members"].size(), 2u);
    EXPECT_EQ((*mesa)["members"][1]["nickname"], "Bia");
    EXPECT_EQ((*mesa)["members"][1]["state"], "active");
    const json* mineira = RoomNamed(s, "sala-mineira");
    ASSERT_NE(mineira, nullptr);
    EXPECT_EQ((*mineira)["form"], "Mineiro");
    EXPECT_EQ((*mineira)["locked"], true);
    EXPECT_EQ((*mineira)["private"], false);
    bool paulista = false;
    for (const auto& l : s["lobbies"]) paulista = paulista || (l["name"] == "Paulista" && l["rooms"] == 1 && l["players"] == 2);
    EXPECT_TRUE(paulista) << s["lobbies"].dump();
    ASSERT_EQ(s["channels"].size(), 1u);
    EXPECT_EQ(s["channels"][0]["name"], "mesa");
    EXPECT_EQ(s["channels"][0]["room"], true);

    // Caio drops out of a room that keeps its players: shown inactive, with the time left to rejoin.
    ASSERT_TRUE(caio->OpLeaveRoom(true));
    ASSERT_TRUE(Pump([&] { return !caio->InRoom(); }));
    json after;
    ASSERT_TRUE(Pump([&] {
        after = State();
        const json* r = RoomNamed(after, "sala-mineira");
        return r && (*r)["members"][0]["state"] == "inactive";
    }));
    double left = (*RoomNamed(after, "sala-mineira"))["members"][0]["rejoinSeconds"].get<double>();
    EXPECT_GT(left, 50.0);
    EXPECT_LE(left, 60.0);
    EXPECT_EQ(after["players"]["inRooms"], 2);
}

TEST_F(OperatorConsole, MetricsParseAndCarryTheFigures) {
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(ana->OpRaiseEvent(1, {{"n", i}}, ReceiverGroup::All));
    ASSERT_TRUE(Pump([&] { return bia.rec.events.size() == 40; }));
    bia->Disconnect();
    ASSERT_TRUE(Pump([&] { return bia->State() == ClientState::Disconnected; }));
    // A lobby whose name needs escaping in a label.
    const std::string oddLobby = R"(sala "da" \ esquina)";
    TestClient dora(server.Port(), "Dora");
    ASSERT_TRUE(Connect(dora));
    ASSERT_TRUE(dora->OpJoinLobby(oddLobby));
    ASSERT_TRUE(PumpUntil({&dora}, [&] { return dora->InLobby(); }));
    PromText p;
    ASSERT_TRUE(Pump([&] {
        p = Metrics();
        return p.Value("quillo_connections_closed_total", {{"service", "realtime"}, {"reason", "peer"}}) == 1;
    }));
    EXPECT_EQ(p.types["quillo_rooms"], "gauge");
    EXPECT_EQ(p.types["quillo_relay_latency_seconds"], "histogram");
    EXPECT_EQ(p.types["quillo_events_relayed_total"], "counter");
    EXPECT_EQ(p.Value("quillo_rooms"), 2);
    EXPECT_EQ(p.Value("quillo_players_in_rooms"), 2);
    EXPECT_EQ(p.Value("quillo_realtime_connections"), 3);
    EXPECT_EQ(p.Value("quillo_players_in_lobbies"), 1);
    EXPECT_EQ(p.Value("quillo_lobby_players", {{"lobby", oddLobby}}), 1);
    EXPECT_EQ(p.Value("quillo_chat_connections"), 1);
    EXPECT_EQ(p.Value("quillo_events_relayed_total"), 40);
    EXPECT_EQ(p.Value("quillo_lobby_rooms", {{"lobby", "Paulista"}}), 1);
    // One event in eight of each shard is timed: 40 from one sender gives 5.
    EXPECT_EQ(p.Value("quillo_relay_latency_seconds_count"), 40 / ZQ::Server::RelayLatency::SAMPLE_EVERY);
    EXPECT_GT(p.Value("quillo_resident_memory_bytes"), 1e6);
}

TEST(OperatorConsoleMetrics, RateLimitedMessagesAreCounted) {
    auto settings = ServerThread::Defaults();
    settings.consoleToken = "metrics-token-abcdefgh";
    settings.messagesPerSecond = 1;
    settings.messageBurst = 2;
    ServerThread server(settings);
    TestClient t(server.Port());
    ASSERT_TRUE(Connect(t));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(t->OpJoinLobby("L" + std::to_string(i)));
    ASSERT_TRUE(PumpUntil({&t}, [&] { return t.rec.Has("error:joinLobby:rate-limited"); }));
    PumpFor({&t}, 50);
    PromText p;
    ASSERT_EQ(p.Parse(Get(server.Port(), "/metrics", Bearer(settings.consoleToken)).body), "");
    EXPECT_GE(p.Value("quillo_rate_limited_messages_total", {{"service", "realtime"}}), 3);
    EXPECT_EQ(p.Value("quillo_rate_limited_messages_total", {{"service", "chat"}}), 0);
}

// The reader the metrics are checked with must itself refuse what the format does not allow.
TEST(PrometheusReader, RefusesTextOutsideTheFormat) {
    const std::string ok = "# HELP a_total A.\n# TYPE a_total counter\na_total{x=\"1\"} 3\n";
    ASSERT_EQ(PromText().Parse(ok), "");
    const std::string h = "# TYPE h histogram\n";
    struct Case { const char* name; std::string text; };
    for (const Case& k : std::vector<Case>{
             {"no final line break", "# TYPE a gauge\na 1"},
             {"a sample before its TYPE", "a 1\n"},
             {"a sample of another family", "# TYPE a gauge\nb 1\n"},
             {"a bad metric name", "# TYPE 1a gauge\n1a 1\n"},
             {"a bad value", "# TYPE a gauge\na one\n"},
             {"an unknown escape", "# TYPE a gauge\na{l=\"\\t\"} 1\n"},
             {"an unquoted label", "# TYPE a gauge\na{l=1} 1\n"},
             {"a second TYPE", "# TYPE a gauge\n# TYPE a gauge\na 1\n"},
             {"an unknown type", "# TYPE a meter\na 1\n"},
             {"an empty line", "# TYPE a gauge\n\na 1\n"},
             {"buckets that fall", h + "h_bucket{le=\"1\"} 3\nh_bucket{le=\"+Inf\"} 2\nh_sum 1\nh_count 2\n"},
             {"no +Inf bucket", h + "h_bucket{le=\"1\"} 3\nh_sum 1\nh_count 3\n"},
             {"a count unlike +Inf", h + "h_bucket{le=\"+Inf\"} 3\nh_sum 1\nh_count 4\n"},
         })
        EXPECT_NE(PromText().Parse(k.text), "") << k.name;
}

TEST(ConsoleRoomText, PlayerChosenNamesSurviveTheHandWrittenJson) {
    ZQ::Server::RoomView r;
    r.name = R"(mesa "do Zé" \ 1)";
    r.lobby = "Paulista";
    r.form = "Mineiro";
    r.master = 2;
    r.masterNickname = "Bia \"a\" brava";
    r.ageSeconds = 12.34;
    r.members = {{1, "u1", "Ana\\", true, 30.06}, {2, "u2", "Bia \"a\" brava", false, 0}};
    json j = json::parse(ZQ::Server::RoomJsonText(r), nullptr, false);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["name"], r.name);
    EXPECT_EQ(j["masterNickname"], r.masterNickname);
    EXPECT_EQ(j["ageSeconds"], 12.3);
    EXPECT_EQ(j["members"][0]["nickname"], "Ana\\");
    EXPECT_EQ(j["members"][0]["state"], "inactive");
    EXPECT_EQ(j["members"][0]["rejoinSeconds"], 30.1);
    EXPECT_EQ(j["members"][1]["master"], true);
}

TEST(RelayLatencyBuckets, DurationsFallIntoTheBucketThatHoldsThemAndQuantilesReadTheirBounds) {
    using ZQ::Server::RelayLatency;
    using std::chrono::microseconds;
    struct Case { long long us; double upperSeconds; };
    for (const Case& k : {Case{1, 1e-5}, Case{10, 1e-5}, Case{11, 1.25e-5}, Case{230, 2.5e-4}, Case{999, 1e-3}, Case{7'000'000, 8.0}}) {
        std::size_t b = RelayLatency::BucketOf(microseconds(k.us));
        EXPECT_NEAR(RelayLatency::UpperBound(b), k.upperSeconds, k.upperSeconds * 1e-9) << k.us;
    }
    EXPECT_EQ(RelayLatency::BucketOf(std::chrono::seconds(60)), RelayLatency::BUCKETS - 1);
    RelayLatency latency(2);
    for (int i = 0; i < 98; ++i) latency.Record(i % 2, microseconds(90));
    latency.Record(0, microseconds(4000));
    latency.Record(1, microseconds(4000));
    auto t = latency.Read();
    EXPECT_EQ(t.count, 100u);
    EXPECT_NEAR(t.Quantile(0.5), 1e-4, 1e-12);
    EXPECT_NEAR(t.Quantile(0.98), 1e-4, 1e-12);
    EXPECT_NEAR(t.Quantile(0.99), 4e-3, 1e-12);
    EXPECT_EQ(t.Minus(t).count, 0u);
    EXPECT_EQ(RelayLatency::Totals{}.Quantile(0.99), 0.0);
}

}  // namespace
}  // namespace QuilloTest
