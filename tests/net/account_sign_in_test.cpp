// The realtime client signs in to its account with the key on this device: on connecting, again
// on every later connection, and as the same account on another machine that imported the key;
// and the game's account control, which keeps what the screens show.
#include <unistd.h>

#include <filesystem>
#include <future>

#include "net/account_key.h"
#include "net/controller/account_control.h"
#include "net/controller/network_controller.h"
#include "net/realtime_harness.h"
#include "online/replay/match_replay.h"
#include "server/accounts/accounts_service.h"
#include "server/accounts/sample_match.h"

namespace QuilloTest {
namespace {

// Runs account sign-in against a server thread whose accounts database lives in a temporary
// folder. Two tests drive the realtime client itself, with AccountRecorder collecting its
// callbacks; the last goes through NetworkController and reads what its AccountControl has kept.
// Requests only start the work: each test then pumps the client until the awaited answer shows,
// and checks values after that. The server is also reached directly once, to store a match without
// playing it.
struct AccountRecorder : RealtimeListener {
    std::vector<Properties> signedIn;
    std::vector<std::string> replies;
    void OnSignedIn(const Properties& account, const Properties&) override { signedIn.push_back(account); }
    void OnAccountReply(const std::string& op, const Properties&) override { replies.push_back(op); }
};

class AccountSignIn : public ::testing::Test {
protected:
    // Static because it runs in the initializer of the server member, while the fixture is still
    // being built. The folder is created first, so it exists before the server is given paths
    // inside it.
    static ZQ::Server::ServerSettings WithAccounts(const std::string& folder) {
        std::filesystem::create_directories(folder);
        auto s = ServerThread::Defaults();
        s.database = folder + "/accounts.db";
        s.pendingMatchesDir = folder + "/pending";
        return s;
    }
    void TearDown() override {
        // The server member is destroyed only after TearDown, so the folder goes while the server
        // still exists. The error_code overload reports a failed removal here instead of throwing.
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
    // Must stay declared before the server, whose initializer reads it. The process id keeps test
    // programs running at the same time apart; tests within one program share the name, so each
    // relies on the previous TearDown for an empty folder.
    std::string _folder = ::testing::TempDir() + "quillo-sign-in-" + std::to_string(::getpid());
    ServerThread server{WithAccounts(_folder)};
};

TEST_F(AccountSignIn, TheClientSignsInOnEveryConnectionAndAnImportedKeyIsTheSameAccount) {
    auto key = std::make_shared<const AccountKey>(*AccountKey::Generate());
    TestClient a(server.Port(), "Ana");
    AccountRecorder accounts;
    a->AddCallbackTarget(&accounts);
    a->OpSignIn(key);  // before connecting: the sign-in follows the connection
    ASSERT_TRUE(Connect(a));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return accounts.signedIn.size() == 1; }));
    EXPECT_EQ(a->SignedInAccount(), key->PublicHex());
    // The server has not seen this freshly generated key before, so the first sign-in creates the
    // account; the later ones must report false.
    EXPECT_TRUE(accounts.signedIn[0]["created"].get<bool>());
    ASSERT_TRUE(a->OpGetRatings());
    ASSERT_TRUE(PumpUntil({&a}, [&] { return accounts.replies == std::vector<std::string>{"ratings"}; }));

    // Dropped and back: signed in again, without being asked.
    std::string id = a->UserId();
    a->Disconnect();
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a->State() == ClientState::Disconnected; }));
    EXPECT_EQ(a->SignedInAccount(), "");
    // The user id was copied before the drop and is handed back here for the new connection.
    a->SetAuthValues({id, ""});
    ASSERT_TRUE(a->ConnectToRegionMaster("sa"));
    // OpSignIn is not called again after the drop, so a second entry can only come from the client
    // repeating the sign-in by itself.
    ASSERT_TRUE(PumpUntil({&a}, [&] { return accounts.signedIn.size() == 2; }));
    EXPECT_FALSE(accounts.signedIn[1]["created"].get<bool>());
    EXPECT_EQ(a->SignedInAccount(), key->PublicHex());

    // Another machine with the exported key is the same account.
    auto imported = std::make_shared<const AccountKey>(*AccountKey::FromExportText(key->ExportText()));
    TestClient b(server.Port(), "Ana");
    AccountRecorder other;
    b->AddCallbackTarget(&other);
    ASSERT_TRUE(Connect(b));
    ASSERT_TRUE(b->OpSignIn(imported));
    // Both clients are pumped because the first is still connected, so the same account is signed
    // in from two places at once.
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return other.signedIn.size() == 1; }));
    EXPECT_EQ(other.signedIn[0]["publicKey"], key->PublicHex());
    EXPECT_FALSE(other.signedIn[0]["created"].get<bool>());
}

TEST_F(AccountSignIn, AServerWithoutAccountsSaysSoAndTheGameGoesOn) {
    ServerThread plain;  // accounts off
    TestClient a(plain.Port(), "Ana");
    a->OpSignIn(std::make_shared<const AccountKey>(*AccountKey::Generate()));
    ASSERT_TRUE(Connect(a));
    // The refusal comes as an error on the accountChallenge step. Joining a lobby afterwards shows
    // that the connection survived it.
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.rec.Has("error:accountChallenge:unavailable"); }));
    EXPECT_EQ(a->SignedInAccount(), "");
    ASSERT_TRUE(a->OpJoinLobby("Paulista"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a->InLobby(); }));
}



TEST_F(AccountSignIn, TheGamesAccountControlGetsRatingLeaderboardHistoryAndAReplayToWalk) {
    auto mine = std::make_shared<const AccountKey>(*AccountKey::Generate());
    auto rival = AccountKey::Generate();
    ClientSettings settings;
    settings.port = server.Port();
    NetworkController network(std::make_unique<RealtimeClient>(settings));
    AccountControl& account = network.AccountControl();
    std::vector<std::string> updates;
    account.onUpdate.Add([&](const std::string& what) { updates.push_back(what); });
    // Does for a NetworkController what PumpUntil does for a TestClient: calls Update about every
    // millisecond for up to ten seconds. The condition is evaluated once more at the end, so one
    // met by the last Update still counts.
    auto pump = [&](const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until) {
            network.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    network.Client().OpSignIn(mine);
    ASSERT_TRUE(network.Client().ConnectToRegionMaster("sa"));
    ASSERT_TRUE(pump([&] { return account.SignedIn(); }));
    // No match is stored yet, so there is no rating to return, even though the account is signed
    // in.
    EXPECT_FALSE(account.Rating("Paulista"));

    auto match = AccountsTest::SampleMatch("n1-mesa-1", mine->PublicHex(), rival->PublicHex());
    std::promise<void> stored;
    // The match goes straight into the server's accounts service. Waiting for the callback
    // matters: requests sent earlier could be answered from a database without the match. It also
    // keeps the promise, captured by reference, alive until it is set.
    server.Server().Accounts().RecordMatch(match, [&](auto) { stored.set_value(); });
    stored.get_future().wait();

    ASSERT_TRUE(account.RequestRatings());
    ASSERT_TRUE(account.RequestLeaderboard("Paulista"));
    ASSERT_TRUE(account.RequestHistory());
    ASSERT_TRUE(account.RequestRatingHistory("Paulista"));
    ASSERT_TRUE(account.RequestReplay("n1-mesa-1"));
    // The database's workers answer in any order: every answer is awaited.
    ASSERT_TRUE(pump([&] {
        return account.Rating("Paulista") && account.Leaderboard("Paulista") && account.History() && account.RatingHistory("Paulista") &&
               account.Replay() != nullptr;
    }));
    ASSERT_TRUE(account.Rating("Paulista"));
    EXPECT_EQ(account.Rating("Paulista")->played, 1);
    EXPECT_GT(account.Rating("Paulista")->rating, 1500) << "a win";
    EXPECT_EQ((*account.Leaderboard("Paulista"))["own"]["place"], 1);
    EXPECT_EQ((*account.History())["matches"].size(), 1u);
    EXPECT_EQ((*account.RatingHistory("Paulista"))["points"].size(), 1u);
    auto replay = ZQ::Replay::MatchReplay::FromMessage(*account.Replay());
    ASSERT_TRUE(replay);
    // The score and winner below belong to the end of the match, so the replay is moved there
    // before its view is read.
    replay->ToEnd();
    EXPECT_EQ(replay->View().scoreA, 3);
    EXPECT_EQ(replay->View().winner, "A");
    // Another's match, or one that never was, is an error the screen hears of.
    ASSERT_TRUE(account.RequestReplay("somebody-elses"));
    // RequestReplay returned true because the request went out; the refusal arrives later and is
    // kept as the last error, together with the name of the request that caused it.
    ASSERT_TRUE(pump([&] { return account.LastErrorCode() == "not-found"; }));
    EXPECT_EQ(account.LastErrorRequest(), "getReplay");
    // Only the first and last updates are fixed, since the five answers between them may come in
    // any order.
    EXPECT_EQ(updates.front(), "signedIn");
    EXPECT_EQ(updates.back(), "error");
}

}  // namespace
}  // namespace QuilloTest
