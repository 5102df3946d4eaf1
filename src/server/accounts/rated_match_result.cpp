// The match result's checks and its JSON form.
#include "server/accounts/rated_match_result.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "server/text_rules.h"

namespace ZQ::Server::Accounts {

using nlohmann::json;

namespace {

// Checks a match record and carries it to JSON and back. CheckResult goes through the fields in
// order and returns the first reason for refusal, leaving the seats to CheckSeats. ResultFromJson
// asks only that the keys exist with the right types, so a record read back has not thereby passed
// CheckResult's rules.
constexpr std::size_t MAX_NAME_CHARS = 64;

std::optional<std::string> CheckSeats(const RatedMatchResult& r) {
    if (r.seatCount != 2 && r.seatCount != 4 && r.seatCount != 6) return "the seat count must be 2, 4 or 6";
    if (r.seats.size() != static_cast<std::size_t>(r.seatCount)) return "every seat must be listed once";
    std::set<int> seen;
    std::set<std::string> accounts;
    for (const RatedSeat& s : r.seats) {
        // The list is already known to be seatCount long, so ids in range without repeats leave no
        // seat out: with four seats, 0, 1, 1, 3 fails at the second 1.
        if (s.seat < 0 || s.seat >= r.seatCount || !seen.insert(s.seat).second) return "every seat must be listed once";
        if (s.team != s.seat % 2) return "a seat's team is its id modulo 2";
        if (!s.account.empty() && !IsPublicKeyHex(s.account)) return "an account is 64 lower-case hex digits";
        // RateMatch keys its outcomes by account, so an account in two seats would have its first
        // outcome overwritten by its second.
        if (!s.account.empty() && !accounts.insert(s.account).second) return "an account may sit only once";
        if (!ValidName(s.nickname, MAX_NAME_CHARS, true)) return "a nickname is a short name";
    }
    return std::nullopt;
}

}  // namespace

// Upper-case digits are refused, so a key has one spelling and CheckSeats can find duplicates by
// comparing strings.
bool IsPublicKeyHex(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<std::string> CheckResult(const RatedMatchResult& r) {
    if (!ValidName(r.matchId, MAX_MATCH_ID_CHARS)) return "the match id must be 1 to 128 characters";
    if (!ValidName(r.room, MAX_NAME_CHARS, true)) return "the room name is a short name";
    if (r.form != "Paulista" && r.form != "Mineiro") return "the form is Paulista or Mineiro";
    if (r.deck != "Clean" && r.deck != "Dirty") return "the deck is Clean or Dirty";
    if (auto seats = CheckSeats(r)) return seats;
    if (r.winner && *r.winner != 0 && *r.winner != 1) return "the winner is team 0, team 1 or none";
    if (r.sets.size() > 5) return "a match has at most five sets";
    for (auto [a, b] : r.sets)
        if (a < 0 || b < 0 || a > 1000 || b > 1000) return "a set score is a small number";
    // Equal times pass, so a match may start and end in the same millisecond; a start of 0, the
    // field's default, does not.
    if (r.startedMs <= 0 || r.endedMs < r.startedMs) return "the match must end after it started";
    if (r.turns.size() > MAX_TURNS) return "too many turns";
    std::size_t total = 0;
    for (const std::string& t : r.turns) {
        if (t.size() > MAX_TURN_BYTES) return "a turn's line is too long";
        // Tested before the line is parsed, so no work is spent on text past the limit. Twelve
        // lines of 64 KiB make exactly 768 KiB and pass; one more byte is refused.
        if ((total += t.size()) > MAX_MATCH_TURN_BYTES) return "the turns are too long together for a replay";
        // With exceptions turned off, bad text comes back as a discarded value. Valid JSON that is
        // not an object, such as 5 or [], is refused as well.
        json line = json::parse(t, nullptr, false);
        if (line.is_discarded() || !line.is_object()) return "each turn is one JSON object";
    }
    return std::nullopt;
}

json ResultToJson(const RatedMatchResult& r) {
    json seats = json::array();
    for (const RatedSeat& s : r.seats)
        seats.push_back({{"seat", s.seat}, {"account", s.account}, {"nickname", s.nickname}, {"team", s.team}, {"left", s.leftMatch}});
    json sets = json::array();
    for (auto [a, b] : r.sets) sets.push_back(json::array({a, b}));
    // "seats" holds the count and "players" the list. The keys must match those in ResultFromJson,
    // and a match without a winner is written as null, not left out, because the reader requires
    // the key.
    return {{"matchId", r.matchId}, {"room", r.room},         {"form", r.form},   {"deck", r.deck},
            {"seats", r.seatCount}, {"players", seats},       {"winner", r.winner ? json(*r.winner) : json()},
            {"sets", sets},         {"startedMs", r.startedMs}, {"endedMs", r.endedMs}, {"turns", r.turns}};
}

// at() and get() throw on a missing key or a wrong type, and the one catch turns either into
// nothing, so no half-filled record gets out. A newly required key would make files kept before it
// unreadable.
std::optional<RatedMatchResult> ResultFromJson(const json& j) {
    try {
        RatedMatchResult r;
        r.matchId = j.at("matchId").get<std::string>();
        r.room = j.at("room").get<std::string>();
        r.form = j.at("form").get<std::string>();
        r.deck = j.at("deck").get<std::string>();
        r.seatCount = j.at("seats").get<int>();
        for (const json& s : j.at("players"))
            r.seats.push_back({s.at("seat").get<int>(), s.at("account").get<std::string>(), s.at("nickname").get<std::string>(),
                               s.at("team").get<int>(), s.at("left").get<bool>()});
        if (!j.at("winner").is_null()) r.winner = j.at("winner").get<int>();
        for (const json& s : j.at("sets")) r.sets.emplace_back(s.at(0).get<int>(), s.at(1).get<int>());
        r.startedMs = j.at("startedMs").get<int64_t>();
        r.endedMs = j.at("endedMs").get<int64_t>();
        r.turns = j.at("turns").get<std::vector<std::string>>();
        return r;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

}  // namespace ZQ::Server::Accounts
