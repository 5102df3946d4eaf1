// The accounts' database in one SQLite file (the default: nothing to install for a single server).
// The file is opened in write-ahead-log mode, so readers do not wait for the writer, and a writer
// that finds the file locked by another connection waits for it rather than failing at once.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "server/accounts/database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ZQ::Server::Accounts {

class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;

    Dialect Kind() const override { return Dialect::Sqlite; }
    std::vector<Row> Query(std::string_view sql, const std::vector<Value>& params) override;
    int64_t Execute(std::string_view sql, const std::vector<Value>& params) override;
    void Begin() override;
    void Commit() override;
    void Rollback() noexcept override;

    static constexpr int BUSY_TIMEOUT_MS = 10000;

private:
    sqlite3_stmt* Prepared(std::string_view sql);
    void Bind(sqlite3_stmt* s, const std::vector<Value>& params);
    [[noreturn]] void Fail(const char* what, int code);
    void Plain(const char* sql);
    // Puts the file in write-ahead-log mode, waiting for other connections as a writer would.
    void WriteAheadLog();

    sqlite3* _db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> _statements;
};

}  // namespace ZQ::Server::Accounts
