// The migrations. Each one is written once, in SQL both databases read the same way; they are
// never edited once released, only followed by new ones.
#include "server/accounts/schema.h"

#include <chrono>

namespace ZQ::Server::Accounts {

namespace {

// Any number: the key of PostgreSQL's advisory lock that serialises migrations across nodes.
constexpr int64_t MIGRATION_LOCK = 7770300;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

const std::vector<Migration>& Migrations() {
    static const std::vector<Migration> ALL = {
        {1,
         "accounts and ratings",
         {
             // An account is its public key (64 hex digits). The nickname's key is the nickname
             // with its ASCII letters in lower case: two accounts may not hold the same one.
             "CREATE TABLE accounts ("
             " public_key TEXT PRIMARY KEY,"
             " nickname TEXT,"
             " nickname_key TEXT UNIQUE,"
             " avatar TEXT NOT NULL DEFAULT '',"
             " created_ms BIGINT NOT NULL,"
             " last_seen_ms BIGINT NOT NULL)",
             "CREATE TABLE ratings ("
             " public_key TEXT NOT NULL REFERENCES accounts(public_key),"
             " form TEXT NOT NULL,"
             " rating DOUBLE PRECISION NOT NULL,"
             " deviation DOUBLE PRECISION NOT NULL,"
             " volatility DOUBLE PRECISION NOT NULL,"
             " played BIGINT NOT NULL DEFAULT 0,"
             " won BIGINT NOT NULL DEFAULT 0,"
             " updated_ms BIGINT NOT NULL,"
             " PRIMARY KEY (public_key, form))",
             "CREATE INDEX ratings_by_form ON ratings (form, rating)",
         }},
        {2,
         "matches, their seats and their turns",
         {
             // winner: 0 team A, 1 team B, NULL none. sets: the set scores as a JSON array.
             "CREATE TABLE matches ("
             " match_id TEXT PRIMARY KEY,"
             " room TEXT NOT NULL,"
             " form TEXT NOT NULL,"
             " deck TEXT NOT NULL,"
             " seats INTEGER NOT NULL,"
             " winner INTEGER,"
             " sets TEXT NOT NULL,"
             " started_ms BIGINT NOT NULL,"
             " ended_ms BIGINT NOT NULL,"
             " rated INTEGER NOT NULL)",
             // public_key NULL: a bot's seat. The rating before and after are those of the match's form.
             "CREATE TABLE match_seats ("
             " match_id TEXT NOT NULL REFERENCES matches(match_id),"
             " seat INTEGER NOT NULL,"
             " public_key TEXT REFERENCES accounts(public_key),"
             " nickname TEXT NOT NULL,"
             " team INTEGER NOT NULL,"
             " left_match INTEGER NOT NULL,"
             " rating_before DOUBLE PRECISION,"
             " rating_after DOUBLE PRECISION,"
             " deviation_after DOUBLE PRECISION,"
             " PRIMARY KEY (match_id, seat))",
             "CREATE INDEX match_seats_by_account ON match_seats (public_key)",
             "CREATE TABLE match_turns ("
             " match_id TEXT NOT NULL REFERENCES matches(match_id),"
             " turn INTEGER NOT NULL,"
             " line TEXT NOT NULL,"
             " PRIMARY KEY (match_id, turn))",
             "CREATE INDEX matches_by_end ON matches (ended_ms)",
         }},
    };
    return ALL;
}

int LatestSchemaVersion() { return Migrations().back().version; }

int SchemaVersion(Database& db) {
    db.Execute("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT NULL, applied_ms BIGINT NOT NULL)");
    auto rows = db.Query("SELECT MAX(version) FROM schema_migrations");
    return rows.empty() || rows[0].IsNull(0) ? 0 : static_cast<int>(rows[0].Int(0));
}

int Migrate(Database& db, int upTo) {
    if (upTo <= 0) upTo = LatestSchemaVersion();
    bool postgres = db.Kind() == Dialect::Postgres;
    if (postgres) db.Query("SELECT pg_advisory_lock($1)", {MIGRATION_LOCK});
    struct Unlock {
        Database& db;
        bool on;
        ~Unlock() {
            if (!on) return;
            try {
                db.Query("SELECT pg_advisory_unlock($1)", {MIGRATION_LOCK});
            } catch (const DatabaseError&) {
            }
        }
    } unlock{db, postgres};
    int at = SchemaVersion(db);
    if (at > LatestSchemaVersion())
        throw DatabaseError("the database's schema (version " + std::to_string(at) + ") is newer than this server's (" +
                                std::to_string(LatestSchemaVersion()) + ")",
                            false);
    for (const Migration& m : Migrations()) {
        if (m.version <= at || m.version > upTo) continue;
        InTransaction(db, [&] {
            // SQLite's write lock is taken with the transaction: look again under it.
            if (SchemaVersion(db) >= m.version) return;
            for (const std::string& statement : m.statements) db.Execute(statement);
            db.Execute("INSERT INTO schema_migrations (version, name, applied_ms) VALUES ($1, $2, $3)",
                       {static_cast<int64_t>(m.version), m.name, NowMs()});
        });
        at = m.version;
    }
    return SchemaVersion(db);
}

}  // namespace ZQ::Server::Accounts
