// PostgreSQL through libpq: named prepared statements, text parameters, text results read back
// by the column's type.
#include "server/accounts/postgres_database.h"

#include <libpq-fe.h>

#include <fmt/format.h>

#include <cstdlib>
#include <cstring>

namespace ZQ::Server::Accounts {

namespace {

// Built-in type ids (pg_type.h) of the columns read as numbers.
constexpr Oid INT8 = 20, INT2 = 21, INT4 = 23, FLOAT4 = 700, FLOAT8 = 701, NUMERIC = 1700, BOOL = 16;

// A deadlock, a serialisation conflict or a lost connection: running the transaction again may work.
bool Retryable(const char* state) {
    if (!state) return true;  // no state: the connection itself failed
    // The 08 test compares only the first two characters, so the whole class matches, 08006 for
    // example; the other codes must match in full.
    return std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0 || std::strncmp(state, "08", 2) == 0 ||
           std::strcmp(state, "57P01") == 0;
}

// A server that does not answer must not hold a worker (or the start) for ever: libpq waits
// without end unless told otherwise.
std::string WithConnectTimeout(const std::string& url) {
    // A timeout already in the address wins. Otherwise an address ending in /db gets
    // ?connect_timeout=10, and one ending in ?sslmode=require gets &connect_timeout=10.
    if (url.find("connect_timeout=") != std::string::npos) return url;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "connect_timeout=10";
}

std::string Text(const Value& v) {
    if (auto n = std::get_if<int64_t>(&v)) return std::to_string(*n);
    // Seventeen significant digits let any finite double read back as the same value: 0.1 travels
    // as 0.10000000000000001.
    if (auto d = std::get_if<double>(&v)) return fmt::format("{:.17g}", *d);
    // A null must not get here, since std::get would throw; Run deals with nulls before it calls
    // Text.
    return std::get<std::string>(v);
}

}  // namespace

// Ties a PGresult to a scope, so it is cleared when Prepared or Query throws halfway as well as on
// a normal return. PQclear accepts null.
struct PostgresDatabase::Result {
    PGresult* res = nullptr;
    ~Result() { PQclear(res); }
};

PostgresDatabase::PostgresDatabase(std::string url) : _url(std::move(url)) { Connect(); }

PostgresDatabase::~PostgresDatabase() { PQfinish(_conn); }

void PostgresDatabase::Connect() {
    PQfinish(_conn);
    // Prepared statements live in the server's session, so the names known for the old connection
    // mean nothing on the new one; Prepared makes them again as they are needed.
    _statements.clear();
    _inTransaction = false;
    _conn = PQconnectdb(WithConnectTimeout(_url).c_str());
    if (PQstatus(_conn) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish frees it.
        std::string why = PQerrorMessage(_conn);
        PQfinish(_conn);
        // Null makes the next Run connect again and keeps a later PQfinish from freeing the same
        // connection twice.
        _conn = nullptr;
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        throw DatabaseError("cannot reach PostgreSQL at " + RedactedAddress(_url) + ": " + why, true);
    }
    // Notices (an index that already exists...) are not the server's log's business.
    PQsetNoticeProcessor(_conn, [](void*, const char*) {}, nullptr);
}

// Gives the server-side name of a statement, preparing it on first use: the first text becomes q1,
// the next q2. A name is recorded only once the server has accepted it, so a failed prepare is
// tried afresh next time. The returned reference survives later insertions, but not the clear in
// Connect.
const std::string& PostgresDatabase::Prepared(std::string_view sql) {
    std::string key(sql);
    auto it = _statements.find(key);
    if (it != _statements.end()) return it->second;
    std::string name = fmt::format("q{}", _statements.size() + 1);
    Result r{PQprepare(_conn, name.c_str(), key.c_str(), 0, nullptr)};
    if (PQresultStatus(r.res) != PGRES_COMMAND_OK) {
        const char* state = PQresultErrorField(r.res, PG_DIAG_SQLSTATE);
        throw DatabaseError("PostgreSQL: " + std::string(PQresultErrorMessage(r.res)), Retryable(state));
    }
    return _statements.emplace(std::move(key), std::move(name)).first->second;
}

PostgresDatabase::Result PostgresDatabase::Run(std::string_view sql, const std::vector<Value>& params) {
    // Outside a transaction a dropped connection is opened again; inside one, the whole
    // transaction has to start over, which the caller's retry does.
    if (!_conn || PQstatus(_conn) != CONNECTION_OK) {
        if (_inTransaction) throw DatabaseError("PostgreSQL: the connection was lost", true);
        Connect();
    }
    // Must follow the reconnect above, which empties _statements.
    const std::string& name = Prepared(sql);
    std::vector<std::string> texts;
    std::vector<const char*> values;
    // Needed for correctness, not just speed: `values` points into these strings, and if `texts`
    // grew by reallocation, short strings held inside their objects would move and leave the
    // pointers dangling.
    texts.reserve(params.size());
    for (const Value& v : params) {
        if (std::holds_alternative<std::monostate>(v)) {
            // libpq sends a null pointer as SQL NULL, which keeps it distinct from an empty
            // string.
            values.push_back(nullptr);
            continue;
        }
        texts.push_back(Text(v));
        values.push_back(texts.back().c_str());
    }
    Result r{PQexecPrepared(_conn, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0)};
    auto status = PQresultStatus(r.res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char* state = PQresultErrorField(r.res, PG_DIAG_SQLSTATE);
        // libpq may give no result at all, for example when the command could not be sent; the
        // reason is then on the connection, and the missing state counts as retryable.
        std::string message = r.res ? PQresultErrorMessage(r.res) : PQerrorMessage(_conn);
        while (!message.empty() && message.back() == '\n') message.pop_back();
        throw DatabaseError("PostgreSQL: " + message, Retryable(state));
    }
    return r;
}

std::vector<Row> PostgresDatabase::Query(std::string_view sql, const std::vector<Value>& params) {
    Result r = Run(sql, params);
    std::vector<Row> rows;
    int n = PQntuples(r.res), columns = PQnfields(r.res);
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Row row;
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(r.res, i, c)) {
                row.cells.emplace_back(std::monostate{});
                continue;
            }
            const char* text = PQgetvalue(r.res, i, c);
            switch (PQftype(r.res, c)) {
                case INT8:
                case INT4:
                case INT2: row.cells.emplace_back(static_cast<int64_t>(std::strtoll(text, nullptr, 10))); break;
                // Booleans arrive as the text t or f and become 1 or 0, so callers read them as
                // integers.
                case BOOL: row.cells.emplace_back(static_cast<int64_t>(text[0] == 't')); break;
                case FLOAT4:
                case FLOAT8:
                case NUMERIC: row.cells.emplace_back(std::strtod(text, nullptr)); break;
                default: row.cells.emplace_back(std::string(text, static_cast<std::size_t>(PQgetlength(r.res, i, c))));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

int64_t PostgresDatabase::Execute(std::string_view sql, const std::vector<Value>& params) {
    Result r = Run(sql, params);
    const char* changed = PQcmdTuples(r.res);
    // Commands without a row count, such as BEGIN, give an empty string and so 0; an UPDATE of
    // three rows gives 3.
    return changed && *changed ? std::strtoll(changed, nullptr, 10) : 0;
}

void PostgresDatabase::Begin() {
    Execute("BEGIN", {});
    // Set only after BEGIN succeeds, so Run may still reconnect for the BEGIN itself. From here a
    // lost connection throws instead, as the earlier statements are gone with it.
    _inTransaction = true;
}

void PostgresDatabase::Commit() {
    Execute("COMMIT", {});
    // Not reached when COMMIT throws: the flag then stays set, and Run refuses to reconnect until
    // Rollback clears it.
    _inTransaction = false;
}

void PostgresDatabase::Rollback() noexcept {
    // Uses PQexec directly because Run can throw and this method must not. With the connection
    // down there is nothing to send, but the flag is still cleared so that the next statement can
    // reconnect.
    if (_conn && PQstatus(_conn) == CONNECTION_OK && PQtransactionStatus(_conn) != PQTRANS_IDLE) {
        PGresult* r = PQexec(_conn, "ROLLBACK");
        PQclear(r);
    }
    _inTransaction = false;
}

}  // namespace ZQ::Server::Accounts
