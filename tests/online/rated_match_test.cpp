// A match the server deals reaches its players' ratings and history: players signed in with keys
// of their own play a whole match against a real server with accounts on a SQLite file; afterwards
// each player's rating moved as the reference Glicko-2 computation says (a win, a loss, a team of
// two, a player who left mid-match lost, a seat without an account not rated), the match is in
// each player's history as the players saw it, its replay opens for its players only, and its
// turns are the ones the server dealt.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/nickname_rules.h"
#include "net/account_key.h"
#include "online/match/dealer_multiplayer.h"
#include "online_match_harness.h"
#include "server/accounts/reference_glicko2.h"
#include "server/table/match_result.h"
#include "tools/sim/account_session.h"

namespace OnlineMatchTest {
namespace {

using AccountsTest::Reference;
using AccountsTest::ReferenceMatch;
using AccountsTest::ReferenceSeat;
using Norvane::Multiplayer::AccountKey;
using ZQ::Sim::AccountSession;
using Json = nlohmann::json;
using KeyPtr = std::shared_ptr<const AccountKey>;

KeyPtr NewKey() { return std::make_shared<const AccountKey>(*AccountKey::Generate()); }

// The sets a client's match completed, as [A, B] pairs.
Json CompletedSets(OnlineMatchDriver::Client& c) {
    Json sets = Json::array();
    for (const auto& set : c.table->Game().MultiplayerDealer()->GameMatch().Sets())
        if (set->IsSetCompleted()) sets.push_back({set->Team_A_Score(), set->Team_B_Score()});
    return sets;
}

class RatedMatch : public OnlineMatchFixture {
protected:
    void SetUp() override {
        OnlineMatchFixture::SetUp();
        _folder = ::testing::TempDir() + "quillo-rated-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        _settings = FastServer(TIME_SCALE);
        _settings.database = _folder + "/accounts.db";
        _settings.pendingMatchesDir = _folder + "/pending";
        _settings.matchLog = _folder + "/turns.jsonl";
        rated = std::make_unique<QuilloTest::ServerThread>(_settings, [this](ZQ::Server::QuilloServer& s) {
            s.SetHostFactory([this](ZQ::Server::Shards& shards, ZQ::Server::RealtimeService& realtime) {
                return std::make_unique<ZQ::Server::TableHostFactory>(shards, realtime, _settings);
            });
        });
    }
    void TearDown() override {
        rated.reset();
        std::filesystem::remove_all(_folder);
        OnlineMatchFixture::TearDown();
    }
    std::unique_ptr<AccountSession> SignedIn(const KeyPtr& key) {
        auto session = std::make_unique<AccountSession>("127.0.0.1", rated->Port(), key);
        EXPECT_TRUE(session->Open()) << "sign-in: " << session->LastError();
        return session;
    }
    // The player's history once it holds `count` matches (the server stores a match a moment
    // after its table ends it).
    Json HistoryOf(AccountSession& session, std::size_t count) {
        Json history;
        for (int i = 0; i < 300; ++i) {
            auto answer = session.History();
            if (answer) history = (*answer)["matches"];
            if (history.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return history;
    }
    // The turns the server's table logged for the room, as the replay gives them.
    Json LoggedTurns(const std::string& room) {
        Json lines = Json::array();
        std::ifstream in(_settings.matchLog);
        for (std::string line; std::getline(in, line);)
            if (Json turn = Json::parse(line); turn["room"] == room) lines.push_back(turn);
        return lines;
    }

    std::unique_ptr<QuilloTest::ServerThread> rated;

private:
    std::string _folder;
    ZQ::Server::ServerSettings _settings;
};

struct RatedCase {
    const char* name;
    int seats = 2;
    int sets = 1;
    int leaver = -1;  // the client that leaves for good after the first turn
    int guest = -1;   // the client that never signs in: its seat is not rated, as a bot's is not
    std::map<int, std::string> nicknames;
};

TEST_F(RatedMatch, AWholeMatchTheServerDealtMovesEachPlayersRatingAndHistoryAsTheReferenceSays) {
    const std::vector<RatedCase> cases = {
        {"one against one", 2, 1, -1, -1, {}},
        {"a team of two, best of three", 4, 3, -1, -1, {}},
        {"a player who left mid-match (after the first turn: a match of three sets goes on)", 4, 3, 1, -1, {}},
        {"a seat without an account", 4, 1, -1, 2, {}},
        {"a nickname no record would hold", 2, 1, -1, -1, {{0, "Ana\n\tthe\x1b[31m" + std::string(90, 'x')}}},
    };
    for (const RatedCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        auto config = Config(ZQ::GameMode::Paulista, rc.seats, rc.sets, ZQ::DeckType::Clean, true);
        config.port = rated->Port();
        config.profileNicknames = rc.nicknames;
        std::vector<KeyPtr> keys;
        for (int i = 0; i < rc.seats; ++i) keys.push_back(i == rc.guest ? nullptr : NewKey());
        config.accountKeys = keys;
        OnlineMatchDriver driver(config);
        if (rc.leaver >= 0) {
            ASSERT_TRUE(Run(driver, [&] { return driver.Stats().turns >= 1; }));
            driver.Leave(rc.leaver);
            ASSERT_TRUE(driver.ClientAt(rc.leaver).leftForGood);
        }
        ASSERT_TRUE(Run(driver, nullptr, 120)) << "the match did not end";
        const auto& stats = driver.Stats();
        ASSERT_TRUE(stats.completed);
        ASSERT_TRUE(stats.winner.has_value());
        EXPECT_EQ(stats.desyncs, 0);

        // Each seat as the players saw it, and what the reference makes of the match.
        std::vector<ReferenceSeat> seats(static_cast<std::size_t>(rc.seats));
        std::vector<int> clientAt(static_cast<std::size_t>(rc.seats), -1);
        for (int i = 0; i < rc.seats; ++i) {
            const int seat = stats.seatOfClient[static_cast<std::size_t>(i)];
            ASSERT_GE(seat, 0);
            seats[static_cast<std::size_t>(seat)] = {keys[static_cast<std::size_t>(i)] ? keys[static_cast<std::size_t>(i)]->PublicHex() : "",
                                                     seat % 2, i == rc.leaver};
            clientAt[static_cast<std::size_t>(seat)] = i;
        }
        const auto want = ReferenceMatch(seats, stats.winner, {});
        int stayed = rc.leaver == 0 ? 1 : 0;
        const Json sets = CompletedSets(driver.ClientAt(stayed));

        std::string matchId;
        Json turns;
        for (int i = 0; i < rc.seats; ++i) {
            if (!keys[static_cast<std::size_t>(i)]) continue;
            SCOPED_TRACE("client " + std::to_string(i));
            auto session = SignedIn(keys[static_cast<std::size_t>(i)]);
            const Json history = HistoryOf(*session, 1);
            ASSERT_EQ(history.size(), 1u) << "the match is in the player's history";
            const Json& m = history[0];
            const int own = stats.seatOfClient[static_cast<std::size_t>(i)];
            if (matchId.empty()) {
                // Stored: its table had finished the last turn, a few frames after the players.
                matchId = m["matchId"];
                turns = LoggedTurns(config.roomName);
                EXPECT_EQ(static_cast<long long>(turns.size()), stats.turns) << "the server logged every turn the players played";
            }
            EXPECT_EQ(m["matchId"], matchId);
            EXPECT_EQ(m["ownSeat"], own);
            EXPECT_EQ(m["winner"], *stats.winner);
            EXPECT_EQ(m["sets"], sets) << "the sets played, as the players saw them";
            ASSERT_EQ(m["players"].size(), static_cast<std::size_t>(rc.seats));
            for (const Json& p : m["players"]) {
                const int seat = p["seat"];
                const int client = clientAt[static_cast<std::size_t>(seat)];
                EXPECT_EQ(p["bot"], client == rc.guest) << "seat " << seat;
                EXPECT_EQ(p["left"], client == rc.leaver) << "seat " << seat;
                const auto named = rc.nicknames.find(client);
                const std::string nickname = named == rc.nicknames.end() ? "Player " + std::to_string(client)
                                                                           : ZQ::App::NicknameRules::Clean(named->second);
                if (client != rc.guest) {
                    EXPECT_EQ(p["nickname"], nickname) << "seat " << seat << ": the player's own name";
                }
            }

            // The rating: the reference's, from a new account's.
            const Reference& expected = want.at(keys[static_cast<std::size_t>(i)]->PublicHex());
            auto ratings = session->Ratings();
            ASSERT_TRUE(ratings.has_value());
            ASSERT_EQ((*ratings)["ratings"].size(), 1u);
            const Json& r = (*ratings)["ratings"][0];
            EXPECT_EQ(r["form"], "Paulista");
            EXPECT_NEAR(r["rating"].get<double>(), expected.r, 1e-6);
            EXPECT_NEAR(r["deviation"].get<double>(), expected.rd, 1e-6);
            EXPECT_EQ(r["played"], 1);
            const bool won = i != rc.leaver && *stats.winner == own % 2;
            EXPECT_EQ(r["won"], won ? 1 : 0);
            EXPECT_EQ(r["rating"].get<double>() > 1500, won);
            EXPECT_NEAR(m["ratingAfter"].get<double>(), expected.r, 1e-6);

            // Its replay: the turns the server dealt.
            auto replay = session->Replay(matchId);
            ASSERT_TRUE(replay.has_value()) << session->LastError();
            EXPECT_EQ((*replay)["turns"], turns);
        }
        // To anyone else the match is not there.
        auto outsider = SignedIn(NewKey());
        EXPECT_FALSE(outsider->Replay(matchId).has_value());
        EXPECT_EQ(outsider->LastError(), "not-found");
    }
    const auto errors = Errors();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

// Both players leave mid-match, and the room goes with them: the match still counts for each as
// leaving does (a loss), and has no winner.
TEST_F(RatedMatch, AMatchEveryPlayerLeftCountsAsALossForEach) {
    auto config = Config(ZQ::GameMode::Mineiro, 2, 3, ZQ::DeckType::Dirty, true);
    config.port = rated->Port();
    config.accountKeys = {NewKey(), NewKey()};
    OnlineMatchDriver driver(config);
    // One turn decides one set at most: a match of three sets goes on after it.
    ASSERT_TRUE(Run(driver, [&] { return driver.Stats().turns >= 1; }));
    driver.Leave(0);
    driver.Leave(1);
    Run(driver, nullptr, 10);
    const std::vector<ReferenceSeat> seats = {{config.accountKeys[0]->PublicHex(), 0, true}, {config.accountKeys[1]->PublicHex(), 1, true}};
    const auto want = ReferenceMatch(seats, std::nullopt, {});
    for (const KeyPtr& key : config.accountKeys) {
        auto session = SignedIn(key);
        const Json history = HistoryOf(*session, 1);
        ASSERT_EQ(history.size(), 1u) << "the match is in the player's history";
        EXPECT_TRUE(history[0]["winner"].is_null());
        for (const Json& p : history[0]["players"]) EXPECT_TRUE(p["left"].get<bool>());
        auto ratings = session->Ratings();
        ASSERT_TRUE(ratings.has_value());
        const Json& r = (*ratings)["ratings"].at(0);
        EXPECT_EQ(r["form"], "Mineiro");
        EXPECT_NEAR(r["rating"].get<double>(), want.at(key->PublicHex()).r, 1e-6);
        EXPECT_LT(r["rating"].get<double>(), 1500);
        EXPECT_EQ(r["won"], 0);
    }
}

// The record of an ended match, from the table's copy: the sets played (a match's later sets,
// made up front, were never played when it was decided early), the team that won most of them,
// each seat's name as a record may hold it, and an id no other match of the cluster shares.
TEST(MatchResultTest, TheRecordHoldsTheSetsPlayedTheirWinnerAndNamesARecordMayHold) {
    struct Case {
        const char* name;
        int sets;
        std::vector<std::pair<int, int>> played;  // each completed set's points
        int winner;
    };
    const std::vector<Case> cases = {
        {"one set", 1, {{12, 7}}, 0},
        {"best of three won two to nothing", 3, {{4, 12}, {9, 12}}, 1},
        {"best of three won two to one", 3, {{12, 4}, {9, 12}, {12, 11}}, 0},
        {"best of five won three to one", 5, {{12, 0}, {3, 12}, {12, 10}, {12, 6}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZQ::Match match;
        match.Initialize(c.sets);
        for (std::size_t i = 0; i < c.played.size(); ++i) {
            match.Sets()[i]->_teamAScore = c.played[i].first;
            match.Sets()[i]->_teamBScore = c.played[i].second;
            match.Sets()[i]->SetCompleted();
        }
        ZQ::Server::EndedMatch ended;
        ended.room = "mesa";
        ended.number = 1;
        ended.startedMs = 1'700'000'000'000;
        ended.endedMs = ended.startedMs + 60'000;
        ended.options.sets = c.sets;
        ended.seats = {{0, std::string(64, 'a'), "Ana", false}, {1, std::string(64, 'b'), "Bia", true}};
        const auto r = ZQ::Server::MatchResultOf(ended, match);
        EXPECT_EQ(r.sets, c.played);
        EXPECT_EQ(r.winner, c.winner);
        EXPECT_FALSE(ZQ::Server::Accounts::CheckResult(r).has_value()) << *ZQ::Server::Accounts::CheckResult(r);
    }

    ZQ::Match match;
    match.Initialize(1);
    match.Sets()[0]->_teamAScore = 12;
    match.Sets()[0]->SetCompleted();
    ZQ::Server::EndedMatch ended;
    ended.room = "mesa";
    ended.number = 1;
    ended.startedMs = 1'700'000'000'000;
    ended.endedMs = ended.startedMs + 60'000;
    const std::string sent = "Ana\n\tthe\x1b[31m" + std::string(90, 'x');
    ended.seats = {{0, std::string(64, 'a'), sent, false}, {1, "", "Tião", false}};
    const auto r = ZQ::Server::MatchResultOf(ended, match);
    EXPECT_EQ(r.seats[0].nickname, ZQ::App::NicknameRules::Clean(sent)) << "a player's name cut and cleaned as every screen shows it";
    EXPECT_FALSE(ZQ::Server::Accounts::CheckResult(r).has_value()) << *ZQ::Server::Accounts::CheckResult(r);

    // Ids: another match of the room, the room's name on another node, the room again after the
    // node restarted.
    std::set<std::string> ids = {r.matchId};
    auto next = ended;
    next.number = 2;
    next.startedMs += 120'000;
    ids.insert(ZQ::Server::MatchResultOf(next, match).matchId);
    auto elsewhere = ended;
    elsewhere.nodeId = "n2";
    ids.insert(ZQ::Server::MatchResultOf(elsewhere, match).matchId);
    auto restarted = ended;
    restarted.startedMs += 5'000;
    ids.insert(ZQ::Server::MatchResultOf(restarted, match).matchId);
    EXPECT_EQ(ids.size(), 4u);
}

}  // namespace
}  // namespace OnlineMatchTest
