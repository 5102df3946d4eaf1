// The accounts service's life, the match results' way into the database and its figures.
#include "server/accounts/accounts_service.h"

#include <filesystem>
#include <fstream>

#include "server/accounts/schema.h"
#include "server/accounts/sign_in.h"
#include "server/server_log.h"

namespace ZQ::Server::Accounts {

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

AccountsService::AccountsService(const ServerSettings& settings, Shards& shards)
    : _settings(settings), _shards(shards), _sessions(static_cast<std::size_t>(shards.Count())) {}

AccountsService::~AccountsService() { Stop(); }

bool AccountsService::Start(std::string& error) {
    if (_settings.database.empty()) return true;
    if (!SignIn::Ready()) {
        error = "libsodium could not start";
        return false;
    }
    _kind = IsPostgresUrl(_settings.database) ? "postgresql" : "sqlite";
    try {
        auto db = OpenDatabase(_settings.database);
        int version = Migrate(*db);
        ServerLog::Infof("Accounts database {} ({}) at schema version {}", RedactedAddress(_settings.database), _kind, version);
        _pending = std::make_unique<PendingResults>(_settings.pendingMatchesDir);
        std::vector<std::string> unreadable;
        AccountStore store(*db);
        for (const RatedMatchResult& r : _pending->All(unreadable)) {
            try {
                StoreResult(store, r, {});
            } catch (const DatabaseError& e) {
                ServerLog::Errorf("Match {} stays kept on disk: {}", r.matchId, e.what());
            }
        }
        for (const auto& file : unreadable) ServerLog::Warningf("A kept match result could not be read: {}", file);
        _workers.Start(_settings.database, std::max(1, _settings.databaseConnections));
    } catch (const DatabaseError& e) {
        error = std::string("accounts database: ") + e.what();
        return false;
    }
    _started = true;
    _shards.Every(0, RETRY_INTERVAL, [this](auto) { RetryPending(); });
    return true;
}

void AccountsService::RetryPending(std::chrono::seconds age) {
    if (!_started) return;
    _workers.Post(
        [this, age](AccountStore& store) {
            // Also what tells the console, on an idle server, whether the database answers.
            store.Ping();
            for (const RatedMatchResult& r : _pending->Older(age)) StoreResult(store, r, {});
        },
        {}, MAX_QUEUED_JOBS);
}

void AccountsService::Stop() { _workers.Stop(); }

void AccountsService::RecordMatch(RatedMatchResult result, std::function<void(RecordOutcome)> done) {
    auto finish = [&done](RecordOutcome o) {
        if (done) done(o);
    };
    if (!_started) return finish(RecordOutcome::Failed);
    if (auto why = CheckResult(result)) {
        ServerLog::Errorf("Refused the result of match {}: {}", result.matchId.substr(0, 128), *why);
        return finish(RecordOutcome::Refused);
    }
    std::string error;
    if (!_pending->Keep(result, error)) ServerLog::Errorf("Match {} is not kept on disk: {}", result.matchId, error);
    auto shared = std::make_shared<RatedMatchResult>(std::move(result));
    bool queued = _workers.Post([this, shared, done](AccountStore& store) { StoreResult(store, *shared, done); },
                                [shared, done](const std::string&) {
                                    ServerLog::Errorf("Match {} is kept to be stored at the next start", shared->matchId);
                                    if (done) done(RecordOutcome::Failed);
                                },
                                MAX_QUEUED_JOBS);
    if (!queued) {
        ServerLog::Errorf("Match {} waits on disk: the database's queue is full", shared->matchId);
        finish(RecordOutcome::Failed);
    }
}

void AccountsService::StoreResult(AccountStore& store, const RatedMatchResult& result, const std::function<void(RecordOutcome)>& done) {
    RecordResult r = store.Record(result, NowMs(), beforeCommit);
    _pending->Forget(result.matchId);
    if (r == RecordResult::Stored) Stored();
    if (done) done(r == RecordResult::Stored ? RecordOutcome::Stored : RecordOutcome::AlreadyStored);
}

void AccountsService::Stored() {
    ++_recorded;
    std::lock_guard lock(_recentMutex);
    _recent.push_back(std::chrono::steady_clock::now());
}

AccountsFigures AccountsService::Figures() const {
    AccountsFigures f;
    f.enabled = _started;
    if (!_started) return f;
    f.databaseUp = _workers.Healthy();
    f.databaseKind = _kind;
    f.accountsOnline = _online.load();
    f.signIns = _signIns.load();
    f.signInsRefused = _signInsRefused.load();
    f.matchesRecorded = _recorded.load();
    f.queuedJobs = _workers.Queued();
    f.pendingResults = _pending->Count();
    std::lock_guard lock(_recentMutex);
    auto minuteAgo = std::chrono::steady_clock::now() - std::chrono::minutes(1);
    while (!_recent.empty() && _recent.front() < minuteAgo) _recent.pop_front();
    f.matchesLastMinute = static_cast<int>(_recent.size());
    return f;
}

int64_t AccountsService::ExportRatings(const std::string& database, const std::string& path) {
    if (database.empty()) throw DatabaseError("no database is set (--database)", false);
    auto db = OpenDatabase(database);
    Migrate(*db);
    std::ofstream out(path, std::ios::trunc);
    if (!out) throw DatabaseError("cannot write " + path, false);
    int64_t rows = AccountStore(*db).ExportRatings(out);
    out.close();
    if (!out) throw DatabaseError("cannot write " + path, false);
    return rows;
}

}  // namespace ZQ::Server::Accounts
