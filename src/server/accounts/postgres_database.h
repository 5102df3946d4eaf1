// The accounts' database on a PostgreSQL server (`--database postgresql://...`), which every node
// of a cluster shares. Statements are prepared on the server once per connection; values travel
// as parameters in text form. A lost connection is opened again on the next statement.
#pragma once

#include <string>
#include <unordered_map>

#include "server/accounts/database.h"

struct pg_conn;

namespace ZQ::Server::Accounts {

class PostgresDatabase : public Database {
public:
    explicit PostgresDatabase(std::string url);
    ~PostgresDatabase() override;

    Dialect Kind() const override { return Dialect::Postgres; }
    std::vector<Row> Query(std::string_view sql, const std::vector<Value>& params) override;
    int64_t Execute(std::string_view sql, const std::vector<Value>& params) override;
    void Begin() override;
    void Commit() override;
    void Rollback() noexcept override;

private:
    struct Result;
    void Connect();
    Result Run(std::string_view sql, const std::vector<Value>& params);
    const std::string& Prepared(std::string_view sql);

    std::string _url;
    pg_conn* _conn = nullptr;
    bool _inTransaction = false;
    std::unordered_map<std::string, std::string> _statements;  // text to prepared name
};

}  // namespace ZQ::Server::Accounts
