// What the server knows of a match it dealt itself once the match is over: who sat where, who left,
// who won, the set scores, the times and every turn as the simulator's trace writes it. The one
// record the accounts service stores and rates (AccountsService::RecordMatch), with its JSON form
// (for the file that keeps a result until it is stored) and the checks it must pass first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ZQ::Server::Accounts {

struct RatedSeat {
    int seat = 0;          // 0-based, round the table
    std::string account;   // the account's public key (64 hex digits); empty for a bot
    std::string nickname;  // as the table showed it
    int team = 0;          // 0 team A (even seats), 1 team B (odd seats)
    bool leftMatch = false;
};

struct RatedMatchResult {
    std::string matchId;  // unique across the cluster; the same id stored twice counts once
    std::string room;
    std::string form;  // "Paulista" or "Mineiro"
    std::string deck;  // "Clean" or "Dirty"
    int seatCount = 2;
    std::vector<RatedSeat> seats;
    std::optional<int> winner;               // 0 team A, 1 team B; none: the match has no winner
    std::vector<std::pair<int, int>> sets;   // each set's final points, team A then team B
    int64_t startedMs = 0, endedMs = 0;      // milliseconds since 1970 (UTC)
    std::vector<std::string> turns;          // one JSON object per turn, in the trace format
};

constexpr std::size_t MAX_MATCH_ID_CHARS = 128;
constexpr std::size_t MAX_TURNS = 2000;
constexpr std::size_t MAX_TURN_BYTES = 64 * 1024;
// Every turn of a match together: its replay must travel in one frame a client accepts (1 MiB).
constexpr std::size_t MAX_MATCH_TURN_BYTES = 768 * 1024;

// Why the record cannot be stored as it is, or nothing when it can.
std::optional<std::string> CheckResult(const RatedMatchResult& r);
bool IsPublicKeyHex(const std::string& text);

nlohmann::json ResultToJson(const RatedMatchResult& r);
// Nothing when the JSON is not a result.
std::optional<RatedMatchResult> ResultFromJson(const nlohmann::json& j);

}  // namespace ZQ::Server::Accounts
