// The accounts' database, behind one small interface that SQLite and PostgreSQL both implement:
// statements are prepared once per connection (by their text, which is always the program's own)
// and every value a player gave travels as a bound parameter, never as part of the SQL. Parameters
// are written $1, $2...; the SQLite side renames them. One object is one connection: use it from one
// thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace ZQ::Server::Accounts {

enum class Dialect { Sqlite, Postgres };

using Value = std::variant<std::monostate, int64_t, double, std::string>;

struct Row {
    std::vector<Value> cells;
    bool IsNull(std::size_t i) const { return std::holds_alternative<std::monostate>(cells.at(i)); }
    int64_t Int(std::size_t i) const;
    double Real(std::size_t i) const;
    std::string Text(std::size_t i) const;
};

// A failed statement. `retryable` is set for the failures a transaction may simply be run again
// after (a deadlock, a serialisation conflict, a busy database).
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string& what, bool retryable) : std::runtime_error(what), _retryable(retryable) {}
    bool Retryable() const { return _retryable; }

private:
    bool _retryable;
};

class Database {
public:
    virtual ~Database() = default;
    virtual Dialect Kind() const = 0;
    // Rows of a prepared statement run with `params`.
    virtual std::vector<Row> Query(std::string_view sql, const std::vector<Value>& params = {}) = 0;
    // Runs a prepared statement; gives the number of rows it changed.
    virtual int64_t Execute(std::string_view sql, const std::vector<Value>& params = {}) = 0;
    // A transaction that holds whatever it reads until it ends: SQLite takes the write lock at
    // once; PostgreSQL runs at read committed and relies on the rows the statements lock.
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() noexcept = 0;
    // Whether the connection still answers (for the operator's console).
    bool Healthy();
    // " FOR UPDATE" where the dialect locks rows that way, else nothing: appended to a SELECT.
    std::string_view ForUpdate() const { return Kind() == Dialect::Postgres ? " FOR UPDATE" : ""; }
};

// "postgresql://..." (or "postgres://...") opens PostgreSQL, anything else is a SQLite file
// (created when missing). Throws DatabaseError when it cannot be opened.
std::unique_ptr<Database> OpenDatabase(const std::string& where);
bool IsPostgresUrl(std::string_view where);
// The address with any password in it replaced, fit for a log line.
std::string RedactedAddress(const std::string& where);

void PauseBeforeRetry(int attempt);

// Runs `work` inside a transaction, again (a few times, with a short pause) when it fails in a
// way a retry may cure; rolls back and rethrows otherwise.
template <typename Work>
auto InTransaction(Database& db, Work&& work) -> decltype(work()) {
    constexpr int ATTEMPTS = 8;
    for (int attempt = 1;; ++attempt) {
        db.Begin();
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                db.Commit();
                return;
            } else {
                auto result = work();
                db.Commit();
                return result;
            }
        } catch (const DatabaseError& e) {
            db.Rollback();
            if (!e.Retryable() || attempt == ATTEMPTS) throw;
        } catch (...) {
            db.Rollback();
            throw;
        }
        PauseBeforeRetry(attempt);
    }
}

}  // namespace ZQ::Server::Accounts
