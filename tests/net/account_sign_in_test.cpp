// The realtime client signs in to its account with the key on this device: on connecting, again
// on every later connection, and as the same account on another machine that imported the key.
#include <unistd.h>

#include <filesystem>

#include "net/account_key.h"
#include "net/realtime_harness.h"

namespace QuilloTest {
namespace {

struct AccountRecorder : RealtimeListener {
    std::vector<Properties> signedIn;
    std::vector<std::string> replies;
    void OnSignedIn(const Properties& account, const Properties&) override { signedIn.push_back(account); }
    void OnAccountReply(const std::string& op, const Properties&) override { replies.push_back(op); }
};

class AccountSignIn : public ::testing::Test {
protected:
    static ZQ::Server::ServerSettings WithAccounts(const std::string& folder) {
        std::filesystem::create_directories(folder);
        auto s = ServerThread::Defaults();
        s.database = folder + "/accounts.db";
        s.pendingMatchesDir = folder + "/pending";
        return s;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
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
    EXPECT_TRUE(accounts.signedIn[0]["created"].get<bool>());
    ASSERT_TRUE(a->OpGetRatings());
    ASSERT_TRUE(PumpUntil({&a}, [&] { return accounts.replies == std::vector<std::string>{"ratings"}; }));

    // Dropped and back: signed in again, without being asked.
    std::string id = a->UserId();
    a->Disconnect();
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a->State() == ClientState::Disconnected; }));
    EXPECT_EQ(a->SignedInAccount(), "");
    a->SetAuthValues({id, ""});
    ASSERT_TRUE(a->ConnectToRegionMaster("sa"));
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
    ASSERT_TRUE(PumpUntil({&a, &b}, [&] { return other.signedIn.size() == 1; }));
    EXPECT_EQ(other.signedIn[0]["publicKey"], key->PublicHex());
    EXPECT_FALSE(other.signedIn[0]["created"].get<bool>());
}

TEST_F(AccountSignIn, AServerWithoutAccountsSaysSoAndTheGameGoesOn) {
    ServerThread plain;  // accounts off
    TestClient a(plain.Port(), "Ana");
    a->OpSignIn(std::make_shared<const AccountKey>(*AccountKey::Generate()));
    ASSERT_TRUE(Connect(a));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a.rec.Has("error:accountChallenge:unavailable"); }));
    EXPECT_EQ(a->SignedInAccount(), "");
    ASSERT_TRUE(a->OpJoinLobby("Paulista"));
    ASSERT_TRUE(PumpUntil({&a}, [&] { return a->InLobby(); }));
}

}  // namespace
}  // namespace QuilloTest
