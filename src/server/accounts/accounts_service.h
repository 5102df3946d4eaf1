// The server's accounts: sign-in by key over the realtime connection, the account's nickname and
// avatar, ratings, leaderboards, match history and replays for the player, and the one entry
// point the server's own tables call when a match they dealt has ended (RecordMatch). The
// database work runs on worker threads (DatabaseWorkers); answers go back to the connection on its
// own shard, and what a connection has proven (its account) is kept on that shard.
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/accounts/accounts_figures.h"
#include "server/accounts/database_workers.h"
#include "server/accounts/pending_results.h"
#include "server/accounts/rated_match_result.h"
#include "server/peer.h"
#include "server/server_settings.h"
#include "server/shards.h"
#include "server/user_directory.h"

namespace ZQ::Server::Accounts {

enum class RecordOutcome { Stored, AlreadyStored, Refused, Failed };


class AccountsService {
public:
    AccountsService(const ServerSettings& settings, Shards& shards);
    ~AccountsService();
    AccountsService(const AccountsService&) = delete;
    AccountsService& operator=(const AccountsService&) = delete;

    // Opens the database (made and migrated when needed) and stores the results kept from an
    // earlier run. False with the reason in `error`. With `database` empty, accounts are off.
    bool Start(std::string& error);
    void Stop();
    bool Enabled() const { return _started; }

    // A match the server dealt itself has ended: stores it with its turns and moves its form's
    // ratings, once per match id. Safe from any thread; returns at once. The result is kept in a
    // file until it is stored, so a stop or a crash before then loses nothing. `done`, when given,
    // is called on a worker thread with the outcome.
    void RecordMatch(RatedMatchResult result, std::function<void(RecordOutcome)> done = {});

    // The realtime front: whether an operation is one of the accounts', and its handling, on the
    // connection's shard (`user` is the connection's realtime user; a sign-in marks it with its
    // account in `users`, which is how a table finds its players' accounts).
    static bool Owns(const std::string& op);
    void SetUsers(UserDirectory* users) { _users = users; }
    void Handle(const PeerPtr& peer, const UserPtr& user, const std::string& op, const nlohmann::json& body);
    void Closed(const PeerPtr& peer);
    // The account a connection has proven, or empty (on the connection's shard).
    std::string AccountOf(const PeerPtr& peer) const;

    // Checks that the database answers and stores the kept results whose file is at least `age` old
    // (a result refused by a database that was down meanwhile); the service runs it every
    // RETRY_INTERVAL by itself.
    void RetryPending(std::chrono::seconds age = PENDING_AGE);

    AccountsFigures Figures() const;
    // Writes the season's ratings to `path` as CSV; gives the number of rows, or throws.
    static int64_t ExportRatings(const std::string& database, const std::string& path);

    static constexpr std::size_t MAX_QUEUED_JOBS = 20000;
    static constexpr auto CHALLENGE_LIFETIME = std::chrono::seconds(60);
    static constexpr auto RETRY_INTERVAL = std::chrono::seconds(10);
    static constexpr auto PENDING_AGE = std::chrono::seconds(60);

    // For tests: runs just before a match's commit (a failure there rolls the match back).
    std::function<void()> beforeCommit;

private:
    struct Session {
        std::string challenge;
        std::chrono::steady_clock::time_point challengeUntil{};
        std::string account;
    };
    using Reply = std::function<void(const nlohmann::json&)>;

    Session& SessionOf(const PeerPtr& peer);
    Session* FindSession(int shard, uint64_t id);
    void Send(const PeerPtr& peer, const std::string& text);
    // Runs `job` on a worker; its answer (or the error) goes back to `peer` on its shard.
    void Ask(const PeerPtr& peer, const std::string& request, std::function<nlohmann::json(AccountStore&)> job);
    void StoreResult(AccountStore& store, const RatedMatchResult& result, const std::function<void(RecordOutcome)>& done);
    void Stored();

    void OpChallenge(const PeerPtr& peer, const std::string& userId, const nlohmann::json& body);
    void OpSignIn(const PeerPtr& peer, const UserPtr& user, const nlohmann::json& body);
    void OpSetProfile(const PeerPtr& peer, const std::string& account, const nlohmann::json& body);
    void OpRatings(const PeerPtr& peer, const std::string& account, const nlohmann::json& body);
    void OpLeaderboard(const PeerPtr& peer, const std::string& account, const nlohmann::json& body);
    void OpHistory(const PeerPtr& peer, const std::string& account, const nlohmann::json& body);
    void OpRatingHistory(const PeerPtr& peer, const std::string& account, const nlohmann::json& body);
    void OpReplay(const PeerPtr& peer, const std::string& account, const nlohmann::json& body);

    const ServerSettings& _settings;
    Shards& _shards;
    UserDirectory* _users = nullptr;
    bool _started = false;
    std::string _kind;
    DatabaseWorkers _workers;
    std::unique_ptr<PendingResults> _pending;
    std::vector<std::unordered_map<uint64_t, Session>> _sessions;  // per shard, touched only there
    std::atomic<int> _online{0};
    std::atomic<uint64_t> _signIns{0}, _signInsRefused{0}, _recorded{0};
    mutable std::mutex _recentMutex;
    mutable std::deque<std::chrono::steady_clock::time_point> _recent;  // stores of the last minute
};

}  // namespace ZQ::Server::Accounts
