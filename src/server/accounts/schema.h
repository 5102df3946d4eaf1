// The accounts' one schema, as numbered migrations applied in order to SQLite and PostgreSQL
// alike. The database records which it has (schema_migrations); a server at start brings its
// database up to the latest, under a lock, so nodes of a cluster starting together migrate once.
#pragma once

#include <string>
#include <vector>

#include "server/accounts/database.h"

namespace ZQ::Server::Accounts {

struct Migration {
    int version;
    std::string name;
    std::vector<std::string> statements;
};

const std::vector<Migration>& Migrations();
int LatestSchemaVersion();
// The version the database is at (0 when it has no schema yet).
int SchemaVersion(Database& db);
// Applies every migration above the database's version, up to `upTo` (the latest by default),
// each in its own transaction. Gives the version reached. Throws DatabaseError; a database newer
// than this program is refused.
int Migrate(Database& db, int upTo = 0);

}  // namespace ZQ::Server::Accounts
