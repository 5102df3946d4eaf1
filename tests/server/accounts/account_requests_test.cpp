// Accounts over the realtime protocol of a real server on a real database: signing in by key, and
// the hostile table (a forged key, a replayed answer, another player's match asked for as replay,
// SQL metacharacters, a nickname another account holds), then a whole match's way from the
// table's entry point to the player's history, leaderboard, replay and the operator's metrics.
#include <future>

#include "net/realtime_harness.h"
#include "server/accounts/accounts_fixtures.h"
#include "server/accounts/accounts_service.h"
#include "server/accounts/sign_in.h"
#include "server/http_exchange.h"
#include "server/raw_peer.h"

namespace AccountsTest {
namespace {

using nlohmann::json;
using QuilloTest::RawPeer;

constexpr const char* TOKEN = "a-console-token-long-enough";

class AccountRequestsTest : public OnBothDatabases {
protected:
    void SetUp() override {
        OnBothDatabases::SetUp();
        if (IsSkipped()) return;
        auto s = QuilloTest::ServerThread::Defaults();
        s.database = Where();
        s.pendingMatchesDir = Folder() + "/pending";
        s.consoleToken = TOKEN;
        server = std::make_unique<QuilloTest::ServerThread>(s);
    }
    void TearDown() override { server.reset(); }

    std::unique_ptr<RawPeer> Connected() {
        auto p = std::make_unique<RawPeer>(server->Port());
        const json* connected = p->Connect();
        if (!connected) throw std::runtime_error("no connect");
        userIds[p.get()] = (*connected)["userId"].get<std::string>();
        return p;
    }
    // Sends a request and gives its answer: the next message that is not a keep-alive.
    json Ask(RawPeer& p, const json& request) {
        std::size_t before = p.received.size();
        p.SendJson(request);
        std::size_t seen = 0;
        const json* answer = p.WaitFor([&](const json& j) {
            if (seen++ < before) return false;
            std::string op = j.value("op", "");
            return op != "ping" && op != "pong" && op != "lobbyStats";
        }, 10000);
        return answer ? *answer : json{{"op", "timeout"}};
    }
    std::string Challenge(RawPeer& p) {
        json answer = Ask(p, {{"op", "accountChallenge"}});
        if (!answer.contains("challenge")) throw std::runtime_error("no challenge: " + answer.dump());
        return answer["challenge"].get<std::string>();
    }
    json SignInAs(RawPeer& p, const TestKey& key) {
        std::string challenge = Challenge(p);
        return Ask(p, {{"op", "signIn"}, {"publicKey", key.PublicHex()},
                       {"signature", key.SignHex(ZQ::Server::Accounts::SignIn::SignedText(challenge, userIds[&p]))}});
    }
    static std::string Code(const json& answer) { return answer.value("op", "") == "error" ? answer.value("code", "") : answer.value("op", ""); }

    std::unique_ptr<QuilloTest::ServerThread> server;
    std::map<RawPeer*, std::string> userIds;
};

TEST_P(AccountRequestsTest, ForgedKeysAndReplayedAnswersAreRefused) {
    TestKey ana, mallory;
    auto a = Connected(), m = Connected();
    // Ana signs in; the account is made on the way.
    std::string challenge = Challenge(*a);
    json answer = {{"op", "signIn"}, {"publicKey", ana.PublicHex()},
                   {"signature", ana.SignHex(ZQ::Server::Accounts::SignIn::SignedText(challenge, userIds[a.get()]))}};
    json signedIn = Ask(*a, answer);
    ASSERT_EQ(signedIn["op"], "signedIn") << signedIn;
    EXPECT_EQ(signedIn["account"]["publicKey"], ana.PublicHex());
    EXPECT_TRUE(signedIn["account"]["created"].get<bool>());

    std::string zeros(64, '0');
    struct Case {
        const char* name;
        std::function<json()> request;  // sent on Mallory's connection, after a fresh challenge
        std::string code;
    };
    std::string malloryChallenge;
    auto signedBy = [&](const TestKey& k, const std::string& claimedKey, const std::string& user) {
        return json{{"op", "signIn"}, {"publicKey", claimedKey}, {"signature", k.SignHex(ZQ::Server::Accounts::SignIn::SignedText(malloryChallenge, user))}};
    };
    const std::vector<Case> cases = {
        {"Ana's answer, replayed on another connection", [&] { return answer; }, "bad-signature"},
        {"Ana's key claimed, signed with Mallory's", [&] { return signedBy(mallory, ana.PublicHex(), userIds[m.get()]); }, "bad-signature"},
        {"signed for another realtime user", [&] { return signedBy(mallory, mallory.PublicHex(), userIds[a.get()]); }, "bad-signature"},
        {"a key that is no key", [&] { return signedBy(mallory, zeros, userIds[m.get()]); }, "bad-signature"},
        {"a key that is not hex", [&] { return signedBy(mallory, std::string(64, 'z'), userIds[m.get()]); }, "bad-signature"},
        {"a key of the wrong length", [&] { return signedBy(mallory, mallory.PublicHex() + "00", userIds[m.get()]); }, "bad-signature"},
        {"a signature of the wrong type", [&] { return json{{"op", "signIn"}, {"publicKey", mallory.PublicHex()}, {"signature", 7}}; }, "bad-request"},
    };
    for (const Case& c : cases) {
        malloryChallenge = Challenge(*m);
        EXPECT_EQ(Code(Ask(*m, c.request())), c.code) << c.name;
        EXPECT_EQ(Code(Ask(*m, {{"op", "getRatings"}})), "not-signed-in") << c.name;
    }
    // An answer counts once, right or wrong: the same answer again on Ana's own connection, and
    // a correct answer after a wrong one, both need a fresh challenge.
    EXPECT_EQ(Code(Ask(*a, answer)), "no-challenge");
    malloryChallenge = Challenge(*m);
    Ask(*m, signedBy(ana, mallory.PublicHex(), userIds[m.get()]));
    EXPECT_EQ(Code(Ask(*m, signedBy(mallory, mallory.PublicHex(), userIds[m.get()]))), "no-challenge");
    // Ana is still herself.
    EXPECT_EQ(Code(Ask(*a, {{"op", "getRatings"}})), "ratings");
}

TEST_P(AccountRequestsTest, TheHostileTable) {
    TestKey ana, bia, carla;
    auto a = Connected(), b = Connected(), c = Connected();
    ASSERT_EQ(Code(SignInAs(*a, ana)), "signedIn");
    ASSERT_EQ(Code(SignInAs(*b, bia)), "signedIn");
    ASSERT_EQ(Code(SignInAs(*c, carla)), "signedIn");
    ASSERT_EQ(Code(Ask(*a, {{"op", "setAccountProfile"}, {"nickname", "Ana"}})), "accountProfile");
    std::promise<ZQ::Server::Accounts::RecordOutcome> stored;
    server->Server().Accounts().RecordMatch(SimulatedMatch("their-match", {ana.PublicHex(), bia.PublicHex()}, 5),
                                            [&](auto outcome) { stored.set_value(outcome); });
    ASSERT_EQ(stored.get_future().get(), ZQ::Server::Accounts::RecordOutcome::Stored);
    const std::string drop = "x'); DROP TABLE accounts; --";
    struct Case {
        const char* name;
        RawPeer* by;
        json request;
        std::string code;
    };
    const std::vector<Case> cases = {
        {"another player's match as replay", c.get(), {{"op", "getReplay"}, {"matchId", "their-match"}}, "not-found"},
        {"a match that never was", a.get(), {{"op", "getReplay"}, {"matchId", "x' OR '1'='1"}}, "not-found"},
        {"a nickname another account holds", c.get(), {{"op", "setAccountProfile"}, {"nickname", "ANA"}}, "nickname-taken"},
        {"SQL in a nickname is a nickname", c.get(), {{"op", "setAccountProfile"}, {"nickname", drop}}, "accountProfile"},
        {"SQL in a form", a.get(), {{"op", "getLeaderboard"}, {"form", "Paulista' OR 1=1 --"}}, "bad-request"},
        {"SQL in a form of rating history", a.get(), {{"op", "getRatingHistory"}, {"form", drop}}, "bad-request"},
        {"a path for an avatar", c.get(), {{"op", "setAccountProfile"}, {"avatar", "../../etc/passwd"}}, "bad-request"},
        {"a nickname with a line break", c.get(), {{"op", "setAccountProfile"}, {"nickname", "a\nb"}}, "bad-request"},
        {"a match id of the wrong type", a.get(), {{"op", "getReplay"}, {"matchId", 12}}, "bad-request"},
    };
    for (const Case& k : cases) EXPECT_EQ(Code(Ask(*k.by, k.request)), k.code) << k.name;
    json profile = Ask(*c, {{"op", "setAccountProfile"}, {"nickname", drop + "2"}});
    EXPECT_EQ(profile["nickname"], drop + "2");
    // The players themselves get their match; the tables are all there.
    EXPECT_EQ(Code(Ask(*a, {{"op", "getReplay"}, {"matchId", "their-match"}})), "replay");
    EXPECT_EQ(Code(Ask(*b, {{"op", "getReplay"}, {"matchId", "their-match"}})), "replay");
    json board = Ask(*c, {{"op", "getLeaderboard"}, {"form", "Paulista"}});
    EXPECT_EQ(board["top"].size(), 2u);
    EXPECT_TRUE(board["own"].is_null()) << "Carla has not played";
}

TEST_P(AccountRequestsTest, AFinishedMatchReachesHistoryLeaderboardReplayAndMetrics) {
    TestKey ana, bia;
    auto a = Connected(), b = Connected();
    ASSERT_EQ(Code(SignInAs(*a, ana)), "signedIn");
    ASSERT_EQ(Code(SignInAs(*b, bia)), "signedIn");
    ASSERT_EQ(Code(Ask(*b, {{"op", "setAccountProfile"}, {"nickname", "Bia"}, {"avatar", "truco_avatar_0002"}})), "accountProfile");
    auto match = SimulatedMatch("node1-mesa-1", {ana.PublicHex(), bia.PublicHex()}, 21, ZQ::GameMode::Paulista, 3);
    for (int i = 0; i < 2; ++i) {  // the second time counts for nothing
        std::promise<void> done;
        server->Server().Accounts().RecordMatch(match, [&](auto) { done.set_value(); });
        done.get_future().wait();
    }
    json history = Ask(*a, {{"op", "getMatchHistory"}});
    ASSERT_EQ(history["matches"].size(), 1u) << history;
    const json& entry = history["matches"][0];
    EXPECT_EQ(entry["players"][1]["nickname"], "Bia");
    EXPECT_EQ(entry["sets"].size(), match.sets.size());
    EXPECT_EQ(entry["winner"], *match.winner);
    json replay = Ask(*b, {{"op", "getReplay"}, {"matchId", "node1-mesa-1"}});
    ASSERT_EQ(replay["turns"].size(), match.turns.size());
    EXPECT_EQ(replay["turns"][0], json::parse(match.turns[0]));
    json board = Ask(*a, {{"op", "getLeaderboard"}, {"form", "Paulista"}});
    ASSERT_EQ(board["top"].size(), 2u);
    EXPECT_EQ(board["own"]["place"], *match.winner == 0 ? 1 : 2);
    json points = Ask(*a, {{"op", "getRatingHistory"}, {"form", "Paulista"}});
    ASSERT_EQ(points["points"].size(), 1u);
    json ratings = Ask(*a, {{"op", "getRatings"}});
    EXPECT_EQ(ratings["ratings"][0]["played"], 1);
    EXPECT_EQ(ratings["ratings"][0]["rating"], points["points"][0]["rating"]);
    auto metrics = QuilloTest::Get(server->Port(), "/metrics", QuilloTest::Bearer(TOKEN));
    EXPECT_NE(metrics.body.find("quillo_accounts_online 2\n"), std::string::npos) << metrics.body;
    EXPECT_NE(metrics.body.find("quillo_matches_rated_last_minute 1\n"), std::string::npos);
    EXPECT_NE(metrics.body.find("quillo_database_up 1\n"), std::string::npos);
    auto state = json::parse(QuilloTest::Get(server->Port(), "/console/state", QuilloTest::Bearer(TOKEN)).body);
    EXPECT_EQ(state["accounts"]["online"], 2);
    EXPECT_EQ(state["accounts"]["matchesRecorded"], 1);
    // A connection that goes is no longer signed in.
    b.reset();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server->Server().Accounts().Figures().accountsOnline != 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server->Server().Accounts().Figures().accountsOnline, 1);
}

INSTANTIATE_TEST_SUITE_P(Databases, AccountRequestsTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
}  // namespace AccountsTest
