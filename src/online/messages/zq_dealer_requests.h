// The records of the dealer's flow: match updates for returning players, new sets and turns, and
// each seat's actions and timeouts. Members are written in the order they are declared.
#pragma once

#include <string>
#include <vector>

#include "online/messages/dealer_start_turn_player_card_list.h"
#include "online/messages/match_records_json.h"
#include "online/messages/player_ready.h"

namespace ZQ::Multiplayer::Messages {

// photonPlayerId: the player whose match is concerned (the asker, or the client now up to date).
struct ZQ_DealerAskForMatchUpdateRequest {
    std::string photonPlayerId;
};
ZQ_JSON_FIELDS(ZQ_DealerAskForMatchUpdateRequest, photonPlayerId)

// The whole state of a running match, for the player photonPlayerId. challengingPlayerSeatId is
// -1 when nobody asked truco; savedPlayerData holds one entry per seat in the master's seat order.
struct ZQ_DealerSendMatchUpdateRequest {
    std::string photonPlayerId;
    ZQ::GameLogicState gameState = ZQ::GameLogicState::Undefined;
    ZQ::Card vira;
    int playerToStart = 0;
    int currentPlayerTurn = 0;
    int playersMovements = 0;
    int currentRound = 0;
    ZQ::Match gameMatch;
    int challengingPlayerSeatId = -1;
    std::vector<ZQ::PlayerTrucoResponse> trucoChallengeResponses;
    std::vector<int> playersSeatIdBeingChallenged;
    std::vector<ZQ::PlayerHandOfElevenResponse> handOfElevenChallengeResponses;
    std::vector<PlayerReady> playersReady;
    std::vector<ZQ::SavedPlayerData> savedPlayerData;
};
ZQ_JSON_FIELDS(ZQ_DealerSendMatchUpdateRequest, photonPlayerId, gameState, vira, playerToStart, currentPlayerTurn,
               playersMovements, currentRound, gameMatch, challengingPlayerSeatId, trucoChallengeResponses,
               playersSeatIdBeingChallenged, handOfElevenChallengeResponses, playersReady, savedPlayerData)

// updateSet: advance to the next set before starting it.
struct ZQ_DealerStartNewSetMessageRequest {
    bool updateSet = false;
};
ZQ_JSON_FIELDS(ZQ_DealerStartNewSetMessageRequest, updateSet)

// shuffledDeck: the master's deck after dealing, next card to be drawn first; playerCardList: one
// entry per seat in the master's seat order.
struct ZQ_DealerStartTurnMessageRequest {
    int playerToStart = 0;
    std::vector<ZQ::Card> shuffledDeck;
    std::vector<DealerStartTurnPlayerCardList> playerCardList;
    ZQ::Card vira;
};
ZQ_JSON_FIELDS(ZQ_DealerStartTurnMessageRequest, playerToStart, shuffledDeck, playerCardList, vira)

// photonPlayerId: the sender's user id; isHided: played face down.
struct ZQ_DealerPlayerUseCardRequest {
    std::string photonPlayerId;
    int playerID = 0;
    ZQ::Card card;
    bool isHided = false;
};
ZQ_JSON_FIELDS(ZQ_DealerPlayerUseCardRequest, photonPlayerId, playerID, card, isHided)

struct ZQ_DealerPlayerHandOfElevenRequest {
    int playerID = 0;
    ZQ::HandOfElevenResponse response = ZQ::HandOfElevenResponse::Decline;
};
ZQ_JSON_FIELDS(ZQ_DealerPlayerHandOfElevenRequest, playerID, response)

struct ZQ_DealerPlayerSkipTurnRequest {
    int playerID = 0;
};
ZQ_JSON_FIELDS(ZQ_DealerPlayerSkipTurnRequest, playerID)

struct ZQ_DealerPlayerAskTrucoRequest {
    int playerID = 0;
};
ZQ_JSON_FIELDS(ZQ_DealerPlayerAskTrucoRequest, playerID)

struct ZQ_DealerPlayerTrucoChallengeRequest {
    int playerID = 0;
    ZQ::TrucoResponse trucoResponse = ZQ::TrucoResponse::Decline;
};
ZQ_JSON_FIELDS(ZQ_DealerPlayerTrucoChallengeRequest, playerID, trucoResponse)

// userID: the sending master's user id; playerID: the seat whose time ran out.
struct ZQ_DealerPlayerTimeoutRequest {
    std::string userID;
    int playerID = 0;
};
ZQ_JSON_FIELDS(ZQ_DealerPlayerTimeoutRequest, userID, playerID)

}  // namespace ZQ::Multiplayer::Messages
