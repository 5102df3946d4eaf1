// What both database kinds share: reading cells, choosing the kind from the address, the retry pause.
#include "server/accounts/database.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "server/accounts/postgres_database.h"
#include "server/accounts/sqlite_database.h"

namespace ZQ::Server::Accounts {

int64_t Row::Int(std::size_t i) const {
    const Value& v = cells.at(i);
    if (auto p = std::get_if<int64_t>(&v)) return *p;
    if (auto d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
    if (auto s = std::get_if<std::string>(&v)) return std::strtoll(s->c_str(), nullptr, 10);
    return 0;
}

double Row::Real(std::size_t i) const {
    const Value& v = cells.at(i);
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto p = std::get_if<int64_t>(&v)) return static_cast<double>(*p);
    if (auto s = std::get_if<std::string>(&v)) return std::strtod(s->c_str(), nullptr);
    return 0;
}

std::string Row::Text(std::size_t i) const {
    const Value& v = cells.at(i);
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto p = std::get_if<int64_t>(&v)) return std::to_string(*p);
    if (auto d = std::get_if<double>(&v)) return std::to_string(*d);
    return {};
}

bool Database::Healthy() {
    try {
        return !Query("SELECT 1", {}).empty();
    } catch (const DatabaseError&) {
        return false;
    }
}

bool IsPostgresUrl(std::string_view where) { return where.starts_with("postgresql://") || where.starts_with("postgres://"); }

std::string RedactedAddress(const std::string& where) {
    if (!IsPostgresUrl(where)) return where;
    std::string out = where;
    // postgresql://user:password@host/db: the password goes.
    auto scheme = out.find("://") + 3;
    auto at = out.find('@', scheme);
    auto colon = out.find(':', scheme);
    if (at != std::string::npos && colon != std::string::npos && colon < at) out = out.substr(0, colon + 1) + "***" + out.substr(at);
    // ...and so does one given as a parameter (?password=...).
    for (auto p = out.find("password="); p != std::string::npos; p = out.find("password=", p + 1)) {
        auto end = out.find('&', p);
        out = out.substr(0, p + 9) + "***" + (end == std::string::npos ? "" : out.substr(end));
    }
    return out;
}

std::unique_ptr<Database> OpenDatabase(const std::string& where) {
    if (IsPostgresUrl(where)) return std::make_unique<PostgresDatabase>(where);
    return std::make_unique<SqliteDatabase>(where);
}

void PauseBeforeRetry(int attempt) { std::this_thread::sleep_for(std::chrono::milliseconds(2 * attempt * attempt)); }

}  // namespace ZQ::Server::Accounts
