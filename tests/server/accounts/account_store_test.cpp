// The accounts' database on a real SQLite file and a real PostgreSQL server: migrations, storing
// whole matches once, what a player's text can and cannot do to the SQL, nicknames, and three
// nodes storing matches of the same players at once.
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "server/accounts/account_store.h"
#include "server/accounts/accounts_fixtures.h"
#include "server/accounts/accounts_service.h"
#include "server/accounts/schema.h"
#include "server/accounts/sqlite_database.h"

namespace AccountsTest {
namespace {

using namespace ZQ::Server::Accounts;

constexpr int64_t NOW = 1'800'000'000'000;

class AccountStoreTest : public OnBothDatabases {};

TEST_P(AccountStoreTest, MigratesFromEmptyAndFromThePreviousVersion) {
    auto db = OpenDatabase(Where());
    EXPECT_EQ(SchemaVersion(*db), 0);
    // The previous version holds an account with a rating...
    ASSERT_EQ(Migrate(*db, LatestSchemaVersion() - 1), LatestSchemaVersion() - 1);
    AccountStore store(*db);
    TestKey ana;
    store.SignIn(ana.PublicHex(), NOW);
    ASSERT_EQ(store.SetProfile(ana.PublicHex(), "Ana", "truco_avatar_0003"), NicknameResult::Set);
    db->Execute("INSERT INTO ratings (public_key, form, rating, deviation, volatility, played, won, updated_ms)"
                " VALUES ($1, 'Paulista', 1612.5, 80, 0.06, 12, 9, $2)",
                {ana.PublicHex(), NOW});
    // ...which the latest keeps, and the tables it adds work; running it again changes nothing.
    EXPECT_EQ(Migrate(*db), LatestSchemaVersion());
    EXPECT_EQ(Migrate(*db), LatestSchemaVersion());
    auto ratings = store.Ratings(ana.PublicHex());
    ASSERT_EQ(ratings.size(), 1u);
    EXPECT_DOUBLE_EQ(ratings[0].rating.rating, 1612.5);
    EXPECT_EQ(ratings[0].played, 12);
    TestKey bia;
    EXPECT_EQ(store.Record(SimulatedMatch("m1", {ana.PublicHex(), bia.PublicHex()}, 3), NOW), RecordResult::Stored);
    EXPECT_EQ(store.Ratings(ana.PublicHex())[0].played, 13);
    EXPECT_EQ(store.Find(ana.PublicHex())->nickname, "Ana");
    // And a database newer than the program is refused rather than written to.
    db->Execute("INSERT INTO schema_migrations (version, name, applied_ms) VALUES ($1, 'future', $2)",
                {static_cast<int64_t>(LatestSchemaVersion() + 1), NOW});
    EXPECT_THROW(Migrate(*db), DatabaseError);
}

TEST_P(AccountStoreTest, AMatchCountsOnceAndOnlyItsPlayersGetItsReplay) {
    auto db = OpenDatabase(Where());
    Migrate(*db);
    AccountStore store(*db);
    TestKey ana, bia, outsider;
    for (auto* k : {&ana, &bia, &outsider}) store.SignIn(k->PublicHex(), NOW);
    RatedMatchResult match = SimulatedMatch("node1-room7-1", {ana.PublicHex(), "", bia.PublicHex(), ""}, 11, ZQ::GameMode::Mineiro, 3);
    ASSERT_FALSE(CheckResult(match)) << *CheckResult(match);
    ASSERT_TRUE(match.winner);
    EXPECT_EQ(store.Record(match, NOW), RecordResult::Stored);
    EXPECT_EQ(store.Record(match, NOW), RecordResult::AlreadyStored);
    EXPECT_EQ(store.MatchesStored(), 1);
    // Partners against two bots: played, not rated (no account on the other side).
    for (auto* k : {&ana, &bia}) {
        auto r = store.Ratings(k->PublicHex());
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].played, 1);
        EXPECT_EQ(r[0].won, *match.winner == 0 ? 1 : 0);
        EXPECT_DOUBLE_EQ(r[0].rating.rating, 1500.0);
    }
    auto history = store.History(ana.PublicHex());
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].form, "Mineiro");
    EXPECT_EQ(history[0].seats.size(), 4u);
    EXPECT_TRUE(history[0].seats[1].bot);
    EXPECT_EQ(nlohmann::json::parse(history[0].sets).size(), match.sets.size());
    auto replay = store.ReplayFor(match.matchId, bia.PublicHex());
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->turns, match.turns);
    EXPECT_FALSE(store.ReplayFor(match.matchId, outsider.PublicHex()));
    EXPECT_FALSE(store.ReplayFor("no-such-match", ana.PublicHex()));
}

TEST_P(AccountStoreTest, LeaderboardRanksByRatingAndFindsThePlayersPlace) {
    auto db = OpenDatabase(Where());
    Migrate(*db);
    AccountStore store(*db);
    std::vector<TestKey> keys(5);
    for (auto& k : keys) store.SignIn(k.PublicHex(), NOW);
    int n = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            ++n;
            store.Record(SimulatedMatch("m" + std::to_string(n), {keys[i].PublicHex(), keys[j].PublicHex()}, static_cast<uint64_t>(n)), NOW);
        }
    auto board = store.Board("Paulista", keys[2].PublicHex(), 3);
    ASSERT_EQ(board.top.size(), 3u);
    EXPECT_GE(board.top[0].rating, board.top[1].rating);
    EXPECT_GE(board.top[1].rating, board.top[2].rating);
    ASSERT_TRUE(board.own);
    auto full = store.Board("Paulista", keys[2].PublicHex(), 100);
    ASSERT_EQ(full.top.size(), 5u);
    auto it = std::find_if(full.top.begin(), full.top.end(), [&](const auto& e) { return e.publicKey == keys[2].PublicHex(); });
    EXPECT_EQ(board.own->place, it->place);
    EXPECT_EQ(board.own->played, 4);
    EXPECT_FALSE(store.Board("Mineiro", keys[2].PublicHex()).own);
    EXPECT_EQ(store.RatingHistory(keys[2].PublicHex(), "Paulista").size(), 4u);
}

TEST_P(AccountStoreTest, SqlMetacharactersInEveryTextFieldAreKeptAsText) {
    const std::vector<std::string> hostile = {
        "Robert'); DROP TABLE accounts;--", "x' OR '1'='1", "\"; DELETE FROM ratings; --", "$1 $2 ?1 :name @a", "\\'\\\"%_*", "é'ñ--/*"};
    auto db = OpenDatabase(Where());
    Migrate(*db);
    AccountStore store(*db);
    int n = 0;
    for (const std::string& text : hostile) {
        TestKey a, b;
        store.SignIn(a.PublicHex(), NOW);
        ASSERT_EQ(store.SetProfile(a.PublicHex(), text, text), NicknameResult::Set) << text;
        ++n;
        RatedMatchResult m = SimulatedMatch(text + std::to_string(n), {a.PublicHex(), b.PublicHex()}, static_cast<uint64_t>(n));
        m.room = text;
        m.seats[1].nickname = text;
        m.turns.push_back(nlohmann::json{{"note", text}}.dump());
        ASSERT_FALSE(CheckResult(m)) << *CheckResult(m);
        ASSERT_EQ(store.Record(m, NOW), RecordResult::Stored) << text;
        auto replay = store.ReplayFor(m.matchId, a.PublicHex());
        ASSERT_TRUE(replay) << text;
        EXPECT_EQ(replay->match.room, text);
        EXPECT_EQ(replay->match.seats[0].nickname, text);  // the account's nickname
        EXPECT_EQ(replay->match.seats[1].nickname, text);  // as the table showed it
        EXPECT_EQ(replay->turns.back(), m.turns.back());
        EXPECT_EQ(store.Find(a.PublicHex())->avatar, text);
        EXPECT_FALSE(store.ReplayFor(text, a.PublicHex()));
        EXPECT_FALSE(store.Board(text, a.PublicHex()).own);
    }
    // Every table is still there with every row.
    EXPECT_EQ(store.MatchesStored(), static_cast<int64_t>(hostile.size()));
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM accounts")[0].Int(0), static_cast<int64_t>(2 * hostile.size()));
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM ratings")[0].Int(0), static_cast<int64_t>(2 * hostile.size()));
}

TEST_P(AccountStoreTest, ANicknameTakenByAnotherAccountIsRefused) {
    auto db = OpenDatabase(Where());
    Migrate(*db);
    AccountStore store(*db);
    TestKey ana, other;
    store.SignIn(ana.PublicHex(), NOW);
    store.SignIn(other.PublicHex(), NOW);
    ASSERT_EQ(store.SetProfile(ana.PublicHex(), "Capivara", ""), NicknameResult::Set);
    EXPECT_EQ(store.SetProfile(other.PublicHex(), "Capivara", ""), NicknameResult::Taken);
    EXPECT_EQ(store.SetProfile(other.PublicHex(), "CAPIVARA", "truco_avatar_0001"), NicknameResult::Taken);
    EXPECT_EQ(store.Find(other.PublicHex())->avatar, "") << "a refused change changes nothing";
    EXPECT_EQ(store.SetProfile(ana.PublicHex(), "capivara", ""), NicknameResult::Set) << "its own, in other letters";
    ASSERT_EQ(store.SetProfile(ana.PublicHex(), "Tatu", ""), NicknameResult::Set);
    EXPECT_EQ(store.SetProfile(other.PublicHex(), "Capivara", ""), NicknameResult::Set) << "given up, it is free again";
}

// Three nodes (each its accounts service with its own database workers and connections) store
// matches that all share one player, each match handed in twice (its table and a restart): every
// match counts once, and the player's rating moves through every match in one unbroken chain (a
// lost update would start two matches from the same rating).
TEST_P(AccountStoreTest, ConcurrentMatchesOnThreeNodesLoseNoUpdate) {
    constexpr int NODES = 3, PER_NODE = 12;
    TestKey star;
    std::vector<TestKey> rivals(NODES * 2);
    std::vector<std::vector<RatedMatchResult>> work(NODES);
    for (int node = 0; node < NODES; ++node)
        for (int i = 0; i < PER_NODE; ++i) {
            const auto& rival = rivals[static_cast<std::size_t>(node * 2 + i % 2)];
            work[static_cast<std::size_t>(node)].push_back(SimulatedMatch("n" + std::to_string(node) + "-" + std::to_string(i),
                                                                          {star.PublicHex(), rival.PublicHex()},
                                                                          static_cast<uint64_t>(node * 100 + i)));
        }
    std::vector<std::unique_ptr<ZQ::Server::ServerSettings>> settings;
    std::vector<std::unique_ptr<ZQ::Server::Shards>> shards;
    std::vector<std::unique_ptr<AccountsService>> nodes;
    for (int node = 0; node < NODES; ++node) {
        settings.push_back(std::make_unique<ZQ::Server::ServerSettings>());
        settings.back()->database = Where();
        settings.back()->pendingMatchesDir = Folder() + "/pending-" + std::to_string(node);
        shards.push_back(std::make_unique<ZQ::Server::Shards>(1, false));
        nodes.push_back(std::make_unique<AccountsService>(*settings.back(), *shards.back()));
    }
    // The nodes start together on the empty database: one of them migrates it, none fails.
    std::vector<std::string> errors(NODES);
    std::vector<std::thread> starting;
    for (int node = 0; node < NODES; ++node)
        starting.emplace_back([&, node] { nodes[static_cast<std::size_t>(node)]->Start(errors[static_cast<std::size_t>(node)]); });
    for (auto& t : starting) t.join();
    for (int node = 0; node < NODES; ++node) ASSERT_TRUE(nodes[static_cast<std::size_t>(node)]->Enabled()) << errors[static_cast<std::size_t>(node)];
    std::atomic<int> stored{0}, repeats{0}, done{0};
    std::vector<std::thread> tables;
    for (int node = 0; node < NODES; ++node)
        tables.emplace_back([&, node] {
            for (int pass = 0; pass < 2; ++pass)
                for (const auto& m : work[static_cast<std::size_t>(node)])
                    nodes[static_cast<std::size_t>(node)]->RecordMatch(m, [&](RecordOutcome o) {
                        if (o == RecordOutcome::Stored) ++stored;
                        if (o == RecordOutcome::AlreadyStored) ++repeats;
                        ++done;
                    });
        });
    for (auto& t : tables) t.join();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (done < 2 * NODES * PER_NODE && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (auto& n : nodes) n->Stop();
    EXPECT_EQ(repeats.load(), NODES * PER_NODE);
    EXPECT_EQ(stored.load(), NODES * PER_NODE);
    auto db = OpenDatabase(Where());
    AccountStore store(*db);
    EXPECT_EQ(store.Ratings(star.PublicHex()).at(0).played, NODES * PER_NODE);
    auto rows = db->Query("SELECT rating_before, rating_after FROM match_seats WHERE public_key = $1", {star.PublicHex()});
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(NODES * PER_NODE));
    double at = 1500.0;
    for (std::size_t step = 0; step < rows.size(); ++step) {
        auto next = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.Real(0) == at; });
        ASSERT_NE(next, rows.end()) << "no match starts from " << at << " after " << step << " steps";
        at = next->Real(1);
        next->cells[0] = -1.0;  // used
    }
    EXPECT_DOUBLE_EQ(store.Ratings(star.PublicHex()).at(0).rating.rating, at);
}

INSTANTIATE_TEST_SUITE_P(Databases, AccountStoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
}  // namespace AccountsTest

namespace AccountsTest {
namespace {

using namespace ZQ::Server::Accounts;

class RatingsExportTest : public OnBothDatabases {};

TEST_P(RatingsExportTest, TheSeasonsRatingsGoToACsvFileBestFirstWithNicknamesAsText) {
    {
        auto db = OpenDatabase(Where());
        Migrate(*db);
        AccountStore store(*db);
        std::vector<TestKey> keys(3);
        for (auto& k : keys) store.SignIn(k.PublicHex(), 1);
        store.SetProfile(keys[0].PublicHex(), "=HYPERLINK(\"x\")", "");
        store.SetProfile(keys[1].PublicHex(), "Zé \"Truco\", o Rei", "");
        store.Record(SimulatedMatch("e1", {keys[0].PublicHex(), keys[1].PublicHex()}, 1), 1);
        store.Record(SimulatedMatch("e2", {keys[1].PublicHex(), keys[2].PublicHex()}, 2, ZQ::GameMode::Mineiro), 1);
    }
    std::string file = Folder() + "/season.csv";
    EXPECT_EQ(AccountsService::ExportRatings(Where(), file), 4);
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "form,place,public_key,nickname,rating,deviation,volatility,played,won");
    EXPECT_EQ(lines[1].rfind("Mineiro,1,", 0), 0u);
    EXPECT_EQ(lines[3].rfind("Paulista,1,", 0), 0u);
    EXPECT_EQ(lines[4].rfind("Paulista,2,", 0), 0u);
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    EXPECT_NE(all.find("\"'=HYPERLINK(\"\"x\"\")\""), std::string::npos) << all;
    EXPECT_NE(all.find("\"Zé \"\"Truco\"\", o Rei\""), std::string::npos) << all;
}

// Servers that start together open one new file: while one of them writes to it in the file's first
// journal mode, another turning it to the write-ahead log waits its turn rather than failing (SQLite
// answers that conversion busy at once, without waiting of itself).
TEST(SqliteOpenTest, OpeningWaitsForAWriterOnANewFile) {
    TempFolder folder;
    const std::string path = folder.path + "/accounts.db";
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "CREATE TABLE t (x INTEGER); BEGIN IMMEDIATE; INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread commit([writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    });
    std::unique_ptr<SqliteDatabase> db;
    std::string error;
    try {
        db = std::make_unique<SqliteDatabase>(path);
    } catch (const DatabaseError& e) {
        error = e.what();
    }
    commit.join();
    sqlite3_close(writer);
    ASSERT_TRUE(db) << error;
    EXPECT_EQ(db->Query("PRAGMA journal_mode", {}).at(0).Text(0), "wal");
    EXPECT_EQ(db->Query("SELECT x FROM t", {}).at(0).Int(0), 1);
}

TEST(DatabaseAddressTest, APasswordInTheAddressIsNeverShown) {
    EXPECT_EQ(RedactedAddress("postgresql://quillo:s3cret@db.example:5432/quillo"), "postgresql://quillo:***@db.example:5432/quillo");
    EXPECT_EQ(RedactedAddress("postgres://db/quillo?user=q&password=s3cret&sslmode=require"),
              "postgres://db/quillo?user=q&password=***&sslmode=require");
    EXPECT_EQ(RedactedAddress("postgresql://quillo@db/quillo"), "postgresql://quillo@db/quillo");
    EXPECT_EQ(RedactedAddress("accounts.db"), "accounts.db");
}

INSTANTIATE_TEST_SUITE_P(Databases, RatingsExportTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
}  // namespace AccountsTest
