// Every question the server asks of the accounts' database, each one a few prepared statements:
// signing an account in (made on its first sign-in), its nickname and avatar, its ratings and
// their history, the leaderboards, the match history, a replay, storing a finished match with
// its rating changes (idempotent by the match's id) and the season's export. One store per
// database connection; use it from one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "server/accounts/database.h"
#include "server/accounts/glicko2.h"
#include "server/accounts/rated_match_result.h"

namespace ZQ::Server::Accounts {

struct Account {
    std::string publicKey, nickname, avatar;
    int64_t createdMs = 0;
    bool created = false;  // made by this sign-in
};

struct FormRating {
    std::string form;
    Glicko2Rating rating;
    int64_t played = 0, won = 0;
};

struct LeaderboardEntry {
    int64_t place = 0;  // from 1
    std::string publicKey, nickname, avatar;
    double rating = 0;
    int64_t played = 0, won = 0;
};

struct Leaderboard {
    std::vector<LeaderboardEntry> top;
    std::optional<LeaderboardEntry> own;  // the asker's entry, when it has played the form
};

struct HistorySeat {
    int seat = 0, team = 0;
    std::string nickname;
    bool bot = false, leftMatch = false;
};

struct HistoryEntry {
    std::string matchId, room, form, deck;
    int seatCount = 0;
    std::optional<int> winner;
    std::string sets;  // the set scores as a JSON array of [A, B]
    int64_t startedMs = 0, endedMs = 0;
    int ownSeat = 0;
    std::optional<double> ratingBefore, ratingAfter;
    std::vector<HistorySeat> seats;
};

struct RatingPoint {
    int64_t endedMs = 0;
    double rating = 0, deviation = 0;
};

struct Replay {
    HistoryEntry match;
    std::vector<std::string> turns;
};

enum class NicknameResult { Set, Taken };
enum class RecordResult { Stored, AlreadyStored };

class AccountStore {
public:
    explicit AccountStore(Database& db) : _db(db) {}

    Account SignIn(const std::string& publicKey, int64_t nowMs);
    std::optional<Account> Find(const std::string& publicKey);
    // Empty texts leave that part as it is. Taken: another account holds the nickname (letters
    // compared without case).
    NicknameResult SetProfile(const std::string& publicKey, const std::string& nickname, const std::string& avatar);
    std::vector<FormRating> Ratings(const std::string& publicKey);
    Leaderboard Board(const std::string& form, const std::string& publicKey, int limit = 100);
    std::vector<HistoryEntry> History(const std::string& publicKey, int limit = 50);
    std::vector<RatingPoint> RatingHistory(const std::string& publicKey, const std::string& form, int limit = 100);
    // Only for one of the match's accounts; nothing otherwise (or when there is no such match).
    std::optional<Replay> ReplayFor(const std::string& matchId, const std::string& publicKey);

    // Stores the match, its seats and turns and moves the ratings, in one transaction: the same
    // match id counts once however often it comes. The result must have passed CheckResult.
    // `beforeCommit`, when given, runs just before the commit (tests fail there on purpose).
    RecordResult Record(const RatedMatchResult& result, int64_t nowMs, const std::function<void()>& beforeCommit = {});

    // Every rating, each form's best first, as CSV with a header line.
    int64_t ExportRatings(std::ostream& out);
    int64_t MatchesStored();
    // Throws DatabaseError when the database does not answer.
    void Ping() { _db.Query("SELECT 1"); }

    // The key two nicknames clash on.
    static std::string NicknameKey(const std::string& nickname);

private:
    void FillSeats(HistoryEntry& e);
    Glicko2Rating LockRating(const std::string& publicKey, const std::string& form, int64_t nowMs);

    Database& _db;
};

}  // namespace ZQ::Server::Accounts
