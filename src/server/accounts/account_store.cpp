// The accounts' SQL. Every statement is a constant text; whatever a player gave is a parameter.
#include "server/accounts/account_store.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

#include "server/accounts/match_rating.h"

namespace ZQ::Server::Accounts {

namespace {

constexpr const char* MATCH_COLUMNS =
    "m.match_id, m.room, m.form, m.deck, m.seats, m.winner, m.sets, m.started_ms, m.ended_ms";

HistoryEntry EntryFrom(const Row& r) {
    HistoryEntry e;
    e.matchId = r.Text(0);
    e.room = r.Text(1);
    e.form = r.Text(2);
    e.deck = r.Text(3);
    e.seatCount = static_cast<int>(r.Int(4));
    if (!r.IsNull(5)) e.winner = static_cast<int>(r.Int(5));
    e.sets = r.Text(6);
    e.startedMs = r.Int(7);
    e.endedMs = r.Int(8);
    return e;
}

// A text a spreadsheet would run as a formula is written as plain text; quotes are doubled.
std::string CsvText(const std::string& text) {
    std::string safe = !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos ? "'" + text : text;
    std::string out = "\"";
    for (char c : safe) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

std::string AccountStore::NicknameKey(const std::string& nickname) {
    std::string key = nickname;
    std::transform(key.begin(), key.end(), key.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return key;
}

std::optional<Account> AccountStore::Find(const std::string& publicKey) {
    auto rows = _db.Query("SELECT public_key, nickname, avatar, created_ms FROM accounts WHERE public_key = $1", {publicKey});
    if (rows.empty()) return std::nullopt;
    return Account{rows[0].Text(0), rows[0].Text(1), rows[0].Text(2), rows[0].Int(3), false};
}

// One statement, so a sign-in costs one round trip and one commit: the account is made on its
// first sign-in and its last sign-in noted on every later one.
Account AccountStore::SignIn(const std::string& publicKey, int64_t nowMs) {
    auto rows = _db.Query(
        "INSERT INTO accounts (public_key, created_ms, last_seen_ms) VALUES ($1, $2, $2)"
        " ON CONFLICT (public_key) DO UPDATE SET last_seen_ms = $2 RETURNING public_key, nickname, avatar, created_ms",
        {publicKey, nowMs});
    const Row& r = rows.at(0);
    return Account{r.Text(0), r.Text(1), r.Text(2), r.Int(3), r.Int(3) == nowMs};
}

NicknameResult AccountStore::SetProfile(const std::string& publicKey, const std::string& nickname, const std::string& avatar) {
    const std::string key = NicknameKey(nickname);
    auto takenByOther = [&] {
        auto rows = _db.Query("SELECT public_key FROM accounts WHERE nickname_key = $1", {key});
        return !rows.empty() && rows[0].Text(0) != publicKey;
    };
    try {
        return InTransaction(_db, [&] {
            if (!nickname.empty()) {
                if (takenByOther()) return NicknameResult::Taken;
                _db.Execute("UPDATE accounts SET nickname = $1, nickname_key = $2 WHERE public_key = $3", {nickname, key, publicKey});
            }
            if (!avatar.empty()) _db.Execute("UPDATE accounts SET avatar = $1 WHERE public_key = $2", {avatar, publicKey});
            return NicknameResult::Set;
        });
    } catch (const DatabaseError&) {
        // Two accounts asked for one nickname at the same moment: the unique key let one through.
        if (!nickname.empty() && takenByOther()) return NicknameResult::Taken;
        throw;
    }
}

std::vector<FormRating> AccountStore::Ratings(const std::string& publicKey) {
    std::vector<FormRating> out;
    for (const Row& r : _db.Query("SELECT form, rating, deviation, volatility, played, won FROM ratings WHERE public_key = $1 ORDER BY form",
                                  {publicKey}))
        out.push_back({r.Text(0), {r.Real(1), r.Real(2), r.Real(3)}, r.Int(4), r.Int(5)});
    return out;
}

Leaderboard AccountStore::Board(const std::string& form, const std::string& publicKey, int limit) {
    Leaderboard board;
    auto rows = _db.Query(
        "SELECT r.public_key, COALESCE(a.nickname, ''), COALESCE(a.avatar, ''), r.rating, r.played, r.won FROM ratings r"
        " LEFT JOIN accounts a ON a.public_key = r.public_key WHERE r.form = $1 AND r.played > 0"
        " ORDER BY r.rating DESC, r.public_key LIMIT $2",
        {form, static_cast<int64_t>(limit)});
    int64_t place = 0;
    for (const Row& r : rows) board.top.push_back({++place, r.Text(0), r.Text(1), r.Text(2), r.Real(3), r.Int(4), r.Int(5)});
    auto own = _db.Query(
        "SELECT r.rating, r.played, r.won, COALESCE(a.nickname, ''), COALESCE(a.avatar, '') FROM ratings r"
        " LEFT JOIN accounts a ON a.public_key = r.public_key WHERE r.public_key = $1 AND r.form = $2 AND r.played > 0",
        {publicKey, form});
    if (own.empty()) return board;
    const double rating = own[0].Real(0);
    auto above = _db.Query(
        "SELECT COUNT(*) FROM ratings WHERE form = $1 AND played > 0 AND (rating > $2 OR (rating = $2 AND public_key < $3))",
        {form, rating, publicKey});
    board.own = LeaderboardEntry{above[0].Int(0) + 1, publicKey, own[0].Text(3), own[0].Text(4), rating, own[0].Int(1), own[0].Int(2)};
    return board;
}

void AccountStore::FillSeats(HistoryEntry& e) {
    for (const Row& r : _db.Query("SELECT s.seat, s.team, COALESCE(a.nickname, s.nickname), s.public_key IS NULL, s.left_match"
                                  " FROM match_seats s LEFT JOIN accounts a ON a.public_key = s.public_key"
                                  " WHERE s.match_id = $1 ORDER BY s.seat",
                                  {e.matchId})) {
        e.seats.push_back({static_cast<int>(r.Int(0)), static_cast<int>(r.Int(1)), r.Text(2), r.Int(3) != 0, r.Int(4) != 0});
    }
}

std::vector<HistoryEntry> AccountStore::History(const std::string& publicKey, int limit) {
    std::vector<HistoryEntry> out;
    auto rows = _db.Query(std::string("SELECT ") + MATCH_COLUMNS +
                              ", s.seat, s.rating_before, s.rating_after FROM match_seats s JOIN matches m ON m.match_id = s.match_id"
                              " WHERE s.public_key = $1 ORDER BY m.ended_ms DESC, m.match_id LIMIT $2",
                          {publicKey, static_cast<int64_t>(limit)});
    for (const Row& r : rows) {
        HistoryEntry e = EntryFrom(r);
        e.ownSeat = static_cast<int>(r.Int(9));
        if (!r.IsNull(10)) e.ratingBefore = r.Real(10);
        if (!r.IsNull(11)) e.ratingAfter = r.Real(11);
        FillSeats(e);
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<RatingPoint> AccountStore::RatingHistory(const std::string& publicKey, const std::string& form, int limit) {
    std::vector<RatingPoint> out;
    auto rows = _db.Query(
        "SELECT m.ended_ms, s.rating_after, s.deviation_after FROM match_seats s JOIN matches m ON m.match_id = s.match_id"
        " WHERE s.public_key = $1 AND m.form = $2 AND s.rating_after IS NOT NULL ORDER BY m.ended_ms DESC, m.match_id LIMIT $3",
        {publicKey, form, static_cast<int64_t>(limit)});
    for (const Row& r : rows) out.push_back({r.Int(0), r.Real(1), r.Real(2)});
    std::reverse(out.begin(), out.end());
    return out;
}

std::optional<Replay> AccountStore::ReplayFor(const std::string& matchId, const std::string& publicKey) {
    auto rows = _db.Query(std::string("SELECT ") + MATCH_COLUMNS +
                              ", s.seat, s.rating_before, s.rating_after FROM matches m JOIN match_seats s ON s.match_id = m.match_id"
                              " WHERE m.match_id = $1 AND s.public_key = $2",
                          {matchId, publicKey});
    if (rows.empty()) return std::nullopt;
    Replay replay;
    replay.match = EntryFrom(rows[0]);
    replay.match.ownSeat = static_cast<int>(rows[0].Int(9));
    if (!rows[0].IsNull(10)) replay.match.ratingBefore = rows[0].Real(10);
    if (!rows[0].IsNull(11)) replay.match.ratingAfter = rows[0].Real(11);
    FillSeats(replay.match);
    for (const Row& r : _db.Query("SELECT line FROM match_turns WHERE match_id = $1 ORDER BY turn", {matchId}))
        replay.turns.push_back(r.Text(0));
    return replay;
}

// The account's rating row of the form, made when missing, locked until the transaction ends.
Glicko2Rating AccountStore::LockRating(const std::string& publicKey, const std::string& form, int64_t nowMs) {
    const Glicko2Rating fresh;
    _db.Execute("INSERT INTO accounts (public_key, created_ms, last_seen_ms) VALUES ($1, $2, $2) ON CONFLICT (public_key) DO NOTHING",
                {publicKey, nowMs});
    _db.Execute(
        "INSERT INTO ratings (public_key, form, rating, deviation, volatility, updated_ms) VALUES ($1, $2, $3, $4, $5, $6)"
        " ON CONFLICT (public_key, form) DO NOTHING",
        {publicKey, form, fresh.rating, fresh.deviation, fresh.volatility, nowMs});
    auto rows = _db.Query(std::string("SELECT rating, deviation, volatility FROM ratings WHERE public_key = $1 AND form = $2") +
                              std::string(_db.ForUpdate()),
                          {publicKey, form});
    return {rows.at(0).Real(0), rows.at(0).Real(1), rows.at(0).Real(2)};
}

RecordResult AccountStore::Record(const RatedMatchResult& result, int64_t nowMs, const std::function<void()>& beforeCommit) {
    nlohmann::json sets = nlohmann::json::array();
    for (auto [a, b] : result.sets) sets.push_back(nlohmann::json::array({a, b}));
    // Rows are locked in one order (by public key) by every node, so two matches sharing players
    // wait for each other instead of deadlocking.
    std::vector<std::string> accounts;
    for (const RatedSeat& s : result.seats)
        if (!s.account.empty()) accounts.push_back(s.account);
    std::sort(accounts.begin(), accounts.end());
    return InTransaction(_db, [&] {
        Value winner = result.winner ? Value(static_cast<int64_t>(*result.winner)) : Value();
        int64_t fresh = _db.Execute(
            "INSERT INTO matches (match_id, room, form, deck, seats, winner, sets, started_ms, ended_ms, rated)"
            " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, 0) ON CONFLICT (match_id) DO NOTHING",
            {result.matchId, result.room, result.form, result.deck, static_cast<int64_t>(result.seatCount), winner, sets.dump(),
             result.startedMs, result.endedMs});
        if (fresh == 0) return RecordResult::AlreadyStored;
        std::map<std::string, Glicko2Rating> current;
        for (const std::string& a : accounts) current[a] = LockRating(a, result.form, nowMs);
        auto outcomes = RateMatch(result, current);
        bool anyRated = false;
        for (const RatedSeat& s : result.seats) {
            Value account, before, after, deviation;
            if (!s.account.empty()) {
                const SeatOutcome& o = outcomes.at(s.account);
                account = s.account;
                anyRated = anyRated || o.rated;
                if (o.rated) {
                    before = o.before.rating;
                    after = o.after.rating;
                    deviation = o.after.deviation;
                }
                _db.Execute(
                    "UPDATE ratings SET rating = $1, deviation = $2, volatility = $3, played = played + 1, won = won + $4, updated_ms = $5"
                    " WHERE public_key = $6 AND form = $7",
                    {o.after.rating, o.after.deviation, o.after.volatility, static_cast<int64_t>(o.won), nowMs, s.account, result.form});
            }
            _db.Execute(
                "INSERT INTO match_seats (match_id, seat, public_key, nickname, team, left_match, rating_before, rating_after, deviation_after)"
                " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
                {result.matchId, static_cast<int64_t>(s.seat), account, s.nickname, static_cast<int64_t>(s.team),
                 static_cast<int64_t>(s.leftMatch), before, after, deviation});
        }
        for (std::size_t i = 0; i < result.turns.size(); ++i)
            _db.Execute("INSERT INTO match_turns (match_id, turn, line) VALUES ($1, $2, $3)",
                        {result.matchId, static_cast<int64_t>(i), result.turns[i]});
        if (anyRated) _db.Execute("UPDATE matches SET rated = 1 WHERE match_id = $1", {result.matchId});
        if (beforeCommit) beforeCommit();
        return RecordResult::Stored;
    });
}

int64_t AccountStore::ExportRatings(std::ostream& out) {
    out << "form,place,public_key,nickname,rating,deviation,volatility,played,won\n";
    int64_t n = 0, place = 0;
    std::string form;
    for (const Row& r : _db.Query("SELECT r.form, r.public_key, COALESCE(a.nickname, ''), r.rating, r.deviation, r.volatility, r.played, r.won"
                                  " FROM ratings r LEFT JOIN accounts a ON a.public_key = r.public_key WHERE r.played > 0"
                                  " ORDER BY r.form, r.rating DESC, r.public_key")) {
        if (r.Text(0) != form) {
            form = r.Text(0);
            place = 0;
        }
        out << fmt::format("{},{},{},{},{:.2f},{:.2f},{:.6f},{},{}\n", form, ++place, r.Text(1), CsvText(r.Text(2)), r.Real(3), r.Real(4),
                           r.Real(5), r.Int(6), r.Int(7));
        ++n;
    }
    return n;
}

int64_t AccountStore::MatchesStored() { return _db.Query("SELECT COUNT(*) FROM matches").at(0).Int(0); }

}  // namespace ZQ::Server::Accounts
