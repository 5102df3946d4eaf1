// What the accounts tests share: both kinds of database (a SQLite file in a temporary folder, a
// database of its own on one PostgreSQL server per test program), Ed25519 keys made as a client
// makes them, and match results made from whole bot matches played by the simulator, whose turn
// lines are in the format the server's tables write.
#pragma once

#include <sodium.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/accounts/postgres_server.h"
#include "server/accounts/rated_match_result.h"
#include "tools/sim/sim_match.h"
#include "tools/sim/sim_options.h"

namespace AccountsTest {

using ZQ::Server::Accounts::RatedMatchResult;
using ZQ::Server::Accounts::RatedSeat;

enum class Backend { Sqlite, Postgres };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// One PostgreSQL server for the whole test program, started when first asked for.
inline PostgresServer& SharedPostgres() {
    static std::unique_ptr<PostgresServer> server = std::make_unique<PostgresServer>();
    return *server;
}

// A fresh temporary folder, removed with the object.
struct TempFolder {
    TempFolder() {
        char pattern[] = "/tmp/quillo-accounts-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// A test run on each kind of database: Where() is an empty database of the test's kind.
class OnBothDatabases : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Postgres && !PostgresServer::Available()) GTEST_SKIP() << "PostgreSQL is not installed (scripts/setup installs it)";
        _where = GetParam() == Backend::Sqlite ? _folder.path + "/accounts.db" : SharedPostgres().NewDatabase();
    }
    const std::string& Where() const { return _where; }
    const std::string& Folder() const { return _folder.path; }

private:
    TempFolder _folder;
    std::string _where;
};

struct TestKey {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    TestKey() {
        if (sodium_init() < 0) throw std::runtime_error("libsodium");
        crypto_sign_keypair(publicKey, secretKey);
    }
    static std::string Hex(const unsigned char* bytes, std::size_t n) {
        std::string out(n * 2 + 1, '\0');
        sodium_bin2hex(out.data(), out.size(), bytes, n);
        out.pop_back();
        return out;
    }
    std::string PublicHex() const { return Hex(publicKey, sizeof publicKey); }
    std::string SignHex(const std::string& text) const {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(), secretKey);
        return Hex(sig, sizeof sig);
    }
};

// One whole bot match played by the simulator, as the result of a match whose seats are the
// given accounts (empty: a bot). Seeds differ, so matches differ; the winner is the table's.
inline RatedMatchResult SimulatedMatch(const std::string& matchId, const std::vector<std::string>& accounts, uint64_t seed,
                                       ZQ::GameMode form = ZQ::GameMode::Paulista, int sets = 1) {
    ZQ::Sim::SimOptions options;
    options.mode = form;
    options.seats = static_cast<int>(accounts.size());
    options.sets = sets;
    options.seed = seed;
    options.matches = 1;
    // The simulator's table is made from the match options, as its program sets them.
    ZQ::GameSetup::SetGameMode(options.mode);
    ZQ::GameSetup::RegisterSettings(options.seats, options.sets, options.deck, options.ironHand, ZQ::TableType::Classic, false);
    std::vector<std::string> lines;
    ZQ::Sim::SimStats stats = ZQ::Sim::SimMatch::Play(options, 0, &lines);
    RatedMatchResult r;
    r.matchId = matchId;
    r.room = "room-" + matchId;
    r.form = form == ZQ::GameMode::Paulista ? "Paulista" : "Mineiro";
    r.deck = "Clean";
    r.seatCount = options.seats;
    for (int s = 0; s < options.seats; ++s)
        r.seats.push_back({s, accounts[static_cast<std::size_t>(s)], "Seat " + std::to_string(s), s % 2, false});
    if (stats.winsA + stats.winsB == 1) r.winner = stats.winsA == 1 ? 0 : 1;
    int set = -1;
    for (const std::string& line : lines) {
        auto j = nlohmann::json::parse(line);
        if (j["set"].get<int>() != set) {
            set = j["set"].get<int>();
            r.sets.emplace_back(0, 0);
        }
        r.sets.back() = {j["scoreA"].get<int>(), j["scoreB"].get<int>()};
    }
    r.startedMs = 1'700'000'000'000 + static_cast<int64_t>(seed) * 60'000;
    r.endedMs = r.startedMs + 600'000;
    r.turns = std::move(lines);
    ZQ::Sim::SimMatch::Release();
    return r;
}

}  // namespace AccountsTest
