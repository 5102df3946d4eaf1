// SQLite through its C interface: prepared statements kept by their text, values bound by index.
#include "server/accounts/sqlite_database.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <thread>

namespace ZQ::Server::Accounts {

namespace {

// "$1" becomes "?1": SQLite's numbered form of the same parameter. The text is the program's own.
std::string Numbered(std::string_view sql) {
    std::string out(sql);
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == '$' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '?';
    return out;
}

bool Busy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        _db = nullptr;
        throw DatabaseError("cannot open the database file " + path + ": " + why, false);
    }
    sqlite3_busy_timeout(_db, BUSY_TIMEOUT_MS);
    sqlite3_extended_result_codes(_db, 1);
    WriteAheadLog();
    Plain("PRAGMA synchronous=NORMAL");
    Plain("PRAGMA foreign_keys=ON");
}

SqliteDatabase::~SqliteDatabase() {
    for (auto& [text, s] : _statements) sqlite3_finalize(s);
    sqlite3_close(_db);
}

void SqliteDatabase::WriteAheadLog() {
    // Turning a file to the write-ahead log needs it alone, and SQLite answers busy at once there
    // instead of waiting (its wait could deadlock another connection's), as when servers that start
    // together open one new file: try again, as long as any other wait for the file may last.
    constexpr const char* SQL = "PRAGMA journal_mode=WAL";
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(BUSY_TIMEOUT_MS);
    for (;;) {
        const int rc = sqlite3_exec(_db, SQL, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return;
        if (!Busy(rc) || std::chrono::steady_clock::now() >= until) Fail(SQL, rc);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void SqliteDatabase::Plain(const char* sql) {
    int rc = sqlite3_exec(_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(sql, rc);
}

void SqliteDatabase::Fail(const char* what, int code) {
    throw DatabaseError(std::string("SQLite: ") + sqlite3_errmsg(_db) + " (" + what + ")", Busy(code));
}

sqlite3_stmt* SqliteDatabase::Prepared(std::string_view sql) {
    std::string key(sql);
    auto it = _statements.find(key);
    if (it != _statements.end()) return it->second;
    std::string text = Numbered(sql);
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(_db, text.c_str(), static_cast<int>(text.size() + 1), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) Fail(key.c_str(), rc);
    _statements.emplace(std::move(key), s);
    return s;
}

void SqliteDatabase::Bind(sqlite3_stmt* s, const std::vector<Value>& params) {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    for (std::size_t i = 0; i < params.size(); ++i) {
        int at = static_cast<int>(i + 1), rc = SQLITE_OK;
        const Value& v = params[i];
        if (auto n = std::get_if<int64_t>(&v)) rc = sqlite3_bind_int64(s, at, *n);
        else if (auto d = std::get_if<double>(&v)) rc = sqlite3_bind_double(s, at, *d);
        else if (auto t = std::get_if<std::string>(&v)) rc = sqlite3_bind_text(s, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        else rc = sqlite3_bind_null(s, at);
        if (rc != SQLITE_OK) Fail("bind", rc);
    }
}

std::vector<Row> SqliteDatabase::Query(std::string_view sql, const std::vector<Value>& params) {
    sqlite3_stmt* s = Prepared(sql);
    Bind(s, params);
    std::vector<Row> rows;
    for (;;) {
        int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            sqlite3_reset(s);
            Fail(sqlite3_sql(s), rc);
        }
        Row row;
        int n = sqlite3_column_count(s);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(s, i)) {
                case SQLITE_INTEGER: row.cells.emplace_back(static_cast<int64_t>(sqlite3_column_int64(s, i))); break;
                case SQLITE_FLOAT: row.cells.emplace_back(sqlite3_column_double(s, i)); break;
                case SQLITE_NULL: row.cells.emplace_back(std::monostate{}); break;
                default: {
                    auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                    row.cells.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i))));
                }
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(s);
    return rows;
}

int64_t SqliteDatabase::Execute(std::string_view sql, const std::vector<Value>& params) {
    Query(sql, params);
    return sqlite3_changes64(_db);
}

// The write lock at once: a transaction that reads ratings and writes them back must not find
// them changed under it, and taking the lock late could only end in a busy failure.
void SqliteDatabase::Begin() { Execute("BEGIN IMMEDIATE", {}); }
void SqliteDatabase::Commit() { Execute("COMMIT", {}); }
void SqliteDatabase::Rollback() noexcept {
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace ZQ::Server::Accounts
