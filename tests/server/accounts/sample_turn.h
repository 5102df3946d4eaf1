// One deal of two seats in the format the server's tables write (the simulator's trace): a truco
// accepted, a card played face down, team A taking it 3-0. For tests that need a stored match.
#pragma once

namespace AccountsTest {

inline constexpr const char* SAMPLE_TURN =
    R"({"match":0,"set":0,"form":"Paulista","deck":"Clean","seats":2,"start":0,"hands":[["S4","H7","CA"],["D3","SK","H2"]],)"
    R"("vira":"C5","manilhas":["D6","S6","H6","C6"],"ironHand":false,"actions":[{"seat":0,"card":"S4","hidden":false},)"
    R"({"seat":1,"card":"D3","hidden":false},{"seat":1,"card":"SK","hidden":false},{"seat":0,"truco":true},{"seat":1,"answer":"Accept"},)"
    R"({"seat":0,"card":"CA","hidden":false},{"seat":0,"card":"H7","hidden":true},{"seat":1,"card":"H2","hidden":false}],)"
    R"("rounds":["TeamB","TeamA","TeamA"],"winner":"A","stake":3,"scoreA":3,"scoreB":0})";

}  // namespace AccountsTest
