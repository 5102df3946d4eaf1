// The enumerations of a match's records and of the dealer's flow.
#pragma once

namespace ZQ {

// Gives the values that the seats, the records and the dealer share to describe a match: who
// leads, what was asked and what was answered. The numbers are explicit, and the same team has
// different ones in different types: team A is 0 here but 1 in RoundResult and TrucoState, so
// convert by name and not by cast.
enum class TeamsName { A = 0, B = 1, None = 99 };
enum class RoundResult { None = 0, TeamA = 1, TeamB = 2, Draw = 3 };
enum class TrucoState { None = 0, TeamA_Asked = 1, TeamB_Asked = 2 };

enum class GameLogicState {
    Undefined = 0,
    StartingNewTurn = 1,
    WaitingPlayerMove = 2,
    PlayerUsedCard = 3,
    WaitingTrucoAnswers = 4,
    WaitingHandOf11Answers = 5,
    EndingRound = 6,
    EndingTurn = 7,
    EndingSet = 8,
};

enum class TrucoResponse { Decline = 0, Accept = 1, Raise = 2 };
enum class HandOfElevenResponse { Decline = 0, Accept = 1 };

// A default-constructed answer is a Decline from seat 0, so set both fields before using it.
struct PlayerTrucoResponse {
    int playerSeatId = 0;
    TrucoResponse response = TrucoResponse::Decline;
    PlayerTrucoResponse() = default;
    PlayerTrucoResponse(int seat, TrucoResponse r) : playerSeatId(seat), response(r) {}
};

struct PlayerHandOfElevenResponse {
    int playerSeatId = 0;
    HandOfElevenResponse response = HandOfElevenResponse::Decline;
    PlayerHandOfElevenResponse() = default;
    PlayerHandOfElevenResponse(int seat, HandOfElevenResponse r) : playerSeatId(seat), response(r) {}
};

inline const char* ToString(TeamsName t) {
    switch (t) {
        case TeamsName::A: return "A";
        case TeamsName::B: return "B";
        default: return "None";
    }
}

}  // namespace ZQ
