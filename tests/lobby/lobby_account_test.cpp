// The account on the lobby screen, against the server program: the player's rating and place,
// the leaderboard, the match history and a match opened from it as a replay, walked forward; and
// the profile's figures kept for the menu.
#include <filesystem>

#include "app/account_stats.h"
#include "core/key_value_store.h"
#include "lobby/account/match_summary.h"
#include "lobby_players.h"
#include "net/account_key.h"
#include "net/controller/account_control.h"
#include "server/accounts/account_store.h"
#include "server/accounts/sample_match.h"
#include "server/accounts/schema.h"

namespace LobbyTest {
namespace {

using Norvane::Multiplayer::AccountKey;


class LobbyAccountTest : public LobbyPlayersTest {
protected:
    // The figures the lobby keeps for the profile go to a preferences folder of the test's own.
    void SetUp() override {
        LobbyPlayersTest::SetUp();
        ZQ::Core::KeyValueStore::SetDirectory(_prefs);
    }
    // The players go first, so that nothing of theirs is still writing figures when the store
    // leaves the folder and the folder is deleted.
    void TearDown() override {
        LobbyPlayersTest::TearDown();
        ZQ::Core::KeyValueStore::SetDirectory({});
        std::filesystem::remove_all(_prefs);
    }
    std::filesystem::path _prefs = std::filesystem::temp_directory_path() / ("quillo-lobby-account-" + std::to_string(::getpid()));

    // A finished match of Ana's against Bia, stored as the server's table would have.
    void Played(const std::string& ana, const std::string& bia) {
        // The record is written straight into the running server's database file, which spares the
        // test from playing a whole match.
        auto db = ZQ::Server::Accounts::OpenDatabase(server.DatabaseFile());
        ZQ::Server::Accounts::AccountStore store(*db);
        auto r = AccountsTest::SampleMatch("n1-mesa-1", ana, bia);
        ASSERT_EQ(store.Record(r, r.endedMs), ZQ::Server::Accounts::RecordResult::Stored);
    }
    // The cast gives null both for a missing node and for one that is not a button, so callers can
    // poll until a row appears.
    static ZQ::Platform::UIButton* Button(ZQ::Platform::UINode* screen, const char* name) {
        return dynamic_cast<ZQ::Platform::UIButton*>(screen->Find(name));
    }
};

TEST_F(LobbyAccountTest, RatingLeaderboardHistoryAndAReplayFromTheLobby) {
    auto& ana = AddPlayer("Ana");
    auto key = std::make_shared<const AccountKey>(*AccountKey::Generate());
    auto& account = ana.network->AccountControl();
    ana.network->Client().OpSignIn(key);
    ASSERT_TRUE(Until([&] { return account.SignedIn(); }));
    // The match is stored under the public half of the key Ana signed in with, which ties it to
    // her account. Bia is just a fresh key here, with no client behind it. This comes before the
    // lobby opens, so the match is there to be fetched.
    Played(key->PublicHex(), AccountKey::Generate()->PublicHex());

    OpenLobby(ana);
    auto* lobby = ana.lobby;
    ASSERT_TRUE(Until([&] { return lobby->Find("AccountSummary") && dynamic_cast<ZQ::Platform::UIText*>(lobby->Find("AccountSummary"))->Text().find("place 1") != std::string::npos; }))
        << dynamic_cast<ZQ::Platform::UIText*>(lobby->Find("AccountSummary"))->Text();

    Button(lobby, "Leaderboard")->OnClick.Raise();
    auto* board = dynamic_cast<UILeaderboardPopup*>(lobby->Find("LeaderboardPopup"));
    ASSERT_TRUE(board && board->visible);
    // One stored match gives two ranked players, Ana and Bia.
    ASSERT_TRUE(Until([&] { return board->Rows()->Children().size() == 2; }));
    EXPECT_NE(board->Own()->Text().find("place 1"), std::string::npos);
    board->Hide();

    Button(lobby, "MatchHistory")->OnClick.Raise();
    auto* history = dynamic_cast<UIMatchHistoryPopup*>(lobby->Find("MatchHistoryPopup"));
    ASSERT_TRUE(history && history->visible);
    ZQ::Platform::UIButton* row = nullptr;
    // The condition also stores the button it finds, so row is set once the wait succeeds.
    ASSERT_TRUE(Until([&] { return (row = Button(history, "Match0")) != nullptr; }));
    row->OnClick.Raise();
    auto* replay = dynamic_cast<UIMatchReplayPopup*>(lobby->Find("ReplayPopup"));
    // Current() is used through its pointer further down, so the wait covers the loaded match as
    // well as the visible popup.
    ASSERT_TRUE(Until([&] { return replay->visible && replay->Current(); }));
    EXPECT_EQ(replay->ActionText()->Text(), "Cards dealt");
    for (int i = 0; i < 3; ++i) replay->Forward();
    EXPECT_EQ(replay->ActionText()->Text(), "Bia plays SK");
    replay->Forward();
    EXPECT_EQ(replay->ActionText()->Text(), "Ana calls truco!");
    // With a single deal there is no next one to go to, so the replay moves to the end of this
    // one.
    replay->NextDeal();
    EXPECT_TRUE(replay->Current()->AtEnd());
    EXPECT_NE(replay->DealText()->Text().find("Deal 1 of 1"), std::string::npos);

    // What the profile shows in the menu later.
    auto stats = ZQ::App::AccountStats::Load();
    // The entry is looked up with count() first because operator[] would create an empty one and
    // hide that it was missing.
    ASSERT_TRUE(stats.count("Paulista"));
    EXPECT_EQ(stats["Paulista"].played, 1);
    EXPECT_EQ(stats["Paulista"].won, 1);
    EXPECT_EQ(stats["Paulista"].history.size(), 1u);
    EXPECT_GT(stats["Paulista"].rating, 1500);
}

TEST(MatchSummaryTest, EachEntryReadsFromThePlayersSide) {
    // The time conversion is passed in, so the expected date does not depend on the machine's time
    // zone.
    auto utc = [](std::time_t t) {
        std::tm out{};
        gmtime_r(&t, &out);
        return out;
    };
    // Seats alternate between the teams: even seats are team 0 and odd seats team 1.
    auto player = [](int seat, const char* name, bool bot = false, bool left = false) {
        return nlohmann::json{{"seat", seat}, {"team", seat % 2}, {"nickname", name}, {"bot", bot}, {"left", left}};
    };
    // Seat 3 is in team 1, so seats 1 and 5 are partners and 0, 2 and 4 opponents. Each set lists
    // team 0 first: 12-9 is lost, 7-12 and 10-12 are won, which reads as 2 to 1. The nameless bot
    // in seat 4 takes the label passed in.
    nlohmann::json sixSeats = {{"matchId", "m6"}, {"form", "Mineiro"}, {"ownSeat", 3}, {"winner", 1}, {"endedMs", 1'767'560'820'000},
                               {"sets", {{12, 9}, {7, 12}, {10, 12}}},
                               {"players", {player(0, "Ana"), player(1, "Bia"), player(2, "Caio"), player(3, "Me"), player(4, "", true), player(5, "Duda")}}};
    auto s = ZQ::Lobby::SummariseMatch(sixSeats, "Bot", utc);
    // The end time is in milliseconds; as 1,767,560,820 seconds it is 21:07 UTC on 4 January,
    // written day first.
    EXPECT_EQ(s.date, "04/01 21:07");
    EXPECT_EQ(s.partners, (std::vector<std::string>{"Bia", "Duda"}));
    EXPECT_EQ(s.opponents, (std::vector<std::string>{"Ana", "Caio", "Bot"}));
    EXPECT_EQ(std::make_pair(s.own, s.their), std::make_pair(2, 1)) << "sets won, the player's side first";
    EXPECT_TRUE(s.won);

    // The id, the form and the end time are left out on purpose of this entry, which must still be
    // readable. The winner is the player's own team, so only the left flag can turn the result
    // into a loss.
    nlohmann::json oneSet = {{"ownSeat", 0}, {"winner", 0}, {"sets", {{12, 7}}}, {"players", {player(0, "Me", false, true), player(1, "Bia")}}};
    s = ZQ::Lobby::SummariseMatch(oneSet, "Bot", utc);
    EXPECT_EQ(std::make_pair(s.own, s.their), std::make_pair(12, 7)) << "one set: its points";
    EXPECT_TRUE(s.left);
    EXPECT_FALSE(s.won) << "a player who left lost, whatever the table's result";
    // An entry that is not a JSON object gives an empty summary instead of an exception.
    EXPECT_EQ(ZQ::Lobby::SummariseMatch(nlohmann::json::array(), "Bot", utc).matchId, "");
}

}  // namespace
}  // namespace LobbyTest
