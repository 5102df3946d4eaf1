#include "server/table/match_result.h"

#include "app/nickname_rules.h"

namespace ZQ::Server {

Accounts::RatedMatchResult MatchResultOf(EndedMatch ended, const Match& match) {
    Accounts::RatedMatchResult r;
    r.matchId = (ended.nodeId.empty() ? std::string("server") : ended.nodeId) + "-" + ended.room + "-" + std::to_string(ended.startedMs) +
                "-" + std::to_string(ended.number);
    r.room = ended.room;
    r.form = ToString(ended.options.mode);
    r.deck = ToString(ended.options.deck);
    r.seatCount = ended.options.seats;
    // A name is whatever the player's client published: cleaned as every screen shows it, so no
    // name can keep a match from its players' records.
    for (const TableSeat& s : ended.seats)
        r.seats.push_back({s.seat, s.account, App::NicknameRules::Clean(s.nickname), s.seat % 2, s.leftMatch});
    // Every set of the match is made up front: those after the one that decided it were never played.
    int won[2] = {0, 0};
    for (const auto& set : match.Sets()) {
        if (!set->IsSetCompleted()) continue;
        r.sets.emplace_back(set->Team_A_Score(), set->Team_B_Score());
        ++won[set->Team_A_Score() > set->Team_B_Score() ? 0 : 1];
    }
    if (match.MatchIsCompleted()) r.winner = won[0] > won[1] ? 0 : 1;
    r.startedMs = ended.startedMs;
    r.endedMs = ended.endedMs;
    r.turns = std::move(ended.turns);
    return r;
}

}  // namespace ZQ::Server
