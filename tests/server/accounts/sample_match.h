// A finished match of two accounts for tests that need one stored: one deal in the format the
// server's tables write (the simulator's trace), with a truco accepted and a card played face
// down, team A (seat 0) taking it 3-0 and the set 12-4.
#pragma once

#include <string>

#include "server/accounts/rated_match_result.h"

namespace AccountsTest {

inline constexpr const char* SAMPLE_TURN =
    R"({"match":0,"set":0,"form":"Paulista","deck":"Clean","seats":2,"start":0,"hands":[["S4","H7","CA"],["D3","SK","H2"]],)"
    R"("vira":"C5","manilhas":["D6","S6","H6","C6"],"ironHand":false,"actions":[{"seat":0,"card":"S4","hidden":false},)"
    R"({"seat":1,"card":"D3","hidden":false},{"seat":1,"card":"SK","hidden":false},{"seat":0,"truco":true},{"seat":1,"answer":"Accept"},)"
    R"({"seat":0,"card":"CA","hidden":false},{"seat":0,"card":"H7","hidden":true},{"seat":1,"card":"H2","hidden":false}],)"
    R"("rounds":["TeamB","TeamA","TeamA"],"winner":"A","stake":3,"scoreA":3,"scoreB":0})";

inline ZQ::Server::Accounts::RatedMatchResult SampleMatch(const std::string& matchId, const std::string& winnerKey, const std::string& loserKey) {
    ZQ::Server::Accounts::RatedMatchResult r;
    r.matchId = matchId;
    r.room = "mesa";
    r.form = "Paulista";
    r.deck = "Clean";
    r.seatCount = 2;
    r.seats = {{0, winnerKey, "Ana", 0, false}, {1, loserKey, "Bia", 1, false}};
    r.winner = 0;
    r.sets = {{12, 4}};
    r.startedMs = 1'800'000'000'000;
    r.endedMs = r.startedMs + 60'000;
    r.turns = {SAMPLE_TURN};
    return r;
}

}  // namespace AccountsTest
