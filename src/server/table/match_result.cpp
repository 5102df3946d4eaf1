#include "server/table/match_result.h"

namespace ZQ::Server {

Accounts::RatedMatchResult MatchResultOf(EndedMatch ended, const Match& match) {
    Accounts::RatedMatchResult r;
    r.matchId = (ended.nodeId.empty() ? std::string("server") : ended.nodeId) + "-" + ended.room + "-" + std::to_string(ended.startedMs) +
                "-" + std::to_string(ended.number);
    r.room = ended.room;
    r.form = ToString(ended.options.mode);
    r.deck = ToString(ended.options.deck);
    r.seatCount = ended.options.seats;
    for (const TableSeat& s : ended.seats) r.seats.push_back({s.seat, s.account, s.nickname, s.seat % 2, s.leftMatch});
    int setsA = 0, setsB = 0;
    for (const auto& set : match.Sets()) {
        r.sets.emplace_back(set->Team_A_Score(), set->Team_B_Score());
        (set->Team_A_Score() > set->Team_B_Score() ? setsA : setsB) += 1;
    }
    if (setsA != setsB) r.winner = setsA > setsB ? 0 : 1;
    r.startedMs = ended.startedMs;
    r.endedMs = ended.endedMs;
    r.turns = std::move(ended.turns);
    return r;
}

}  // namespace ZQ::Server
