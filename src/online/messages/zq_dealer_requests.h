// The records of the dealer's flow: match updates for returning players, new sets and turns, and
// each seat's actions and timeouts. Members are written in the order they are declared.
//
// Beyond the members every client reads, the records carry a few of their own at the end (readers
// that do not know a member ignore it): `at`, the decision an action or a timeout answers ("m:7:2:1"
// the move of deal 7, round 2, after 1 card, "m:7:2:1:0" a truco asked there before any other
// challenge of the deal; "t:7:3" the third truco challenge of deal 7; "h:7" the hand of eleven of
// deal 7), so a late or repeated event never counts for a later decision; the deal
// number; and the proofs that let every client check a played card against the cards dealt without
// anyone but its holder knowing them (online/match/hand_proofs.h).
#pragma once

#include <string>
#include <vector>

#include "online/messages/dealer_start_turn_player_card_list.h"
#include "online/messages/match_records_json.h"
#include "online/messages/player_ready.h"
#include "online/messages/seat_hand_proof.h"

namespace ZQ::Multiplayer::Messages {

// netPlayerId: the player whose match is concerned (the asker, or the client now up to date);
// progress (ours): how far the asker's own copy of the match had gone, so a master that came back
// from a drop itself can tell whether the asker saw more of the match than it did.
struct ZQ_DealerAskForMatchUpdateRequest {
    std::string netPlayerId;
    long long progress = 0;
};
ZQ_JSON_RECORD(ZQ_DealerAskForMatchUpdateRequest)

// What a match update carries beyond the dealer's fields: the deal number and the truco challenges
// of the current turn, whether a turn is being played, the synchronisation point the master waits
// at ("" for none), who holds each seat now, and the proofs of the cards still held (the asker's
// own with their cards). awaitingNewSet: the master has asked for the next set (awaitingUpdateSet
// as it asked) and waits for its own word to come back, which reaches the asker before the update.
struct MatchUpdateState {
    long long progress = 0;
    int dealId = 0;
    int challengeCount = 0;
    bool turnInProgress = false;
    bool handOf11Decided = false;
    bool matchEnded = false;
    std::string readyStep;
    std::vector<SeatState> seats;
    std::vector<SeatHandProof> proofs;
    bool awaitingNewSet = false;
    bool awaitingUpdateSet = false;
};
ZQ_JSON_RECORD(MatchUpdateState)

// The whole state of a running match, for the player netPlayerId. challengingPlayerSeatId is
// -1 when nobody asked truco; savedPlayerData holds one entry per seat in the master's seat order.
struct ZQ_DealerSendMatchUpdateRequest {
    std::string netPlayerId;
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
    // Ours: see MatchUpdateState.
    MatchUpdateState state;
};
ZQ_JSON_RECORD(ZQ_DealerSendMatchUpdateRequest)

// updateSet: advance to the next set before starting it; set: the index of the set it starts.
struct ZQ_DealerStartNewSetMessageRequest {
    bool updateSet = false;
    int set = 0;
};
ZQ_JSON_RECORD(ZQ_DealerStartNewSetMessageRequest)

// shuffledDeck: the master's deck after dealing, next card to be drawn first; playerCardList: one
// entry per seat in the master's seat order. Each client is sent its own copy holding only the
// hands it may see (its own, and its partners' in a hand of eleven); the deck left over is never
// sent, since with the vira and the hand it would tell the others' cards. dealId numbers the deals
// of the match; proofs has one entry per seat. voidDeal, when 0 or more, carries no deal: it tells
// every client that the unfinished turn of that deal is void and a new deal follows (a new master
// does not know the hands its predecessor dealt).
struct ZQ_DealerStartTurnMessageRequest {
    int playerToStart = 0;
    std::vector<ZQ::Card> shuffledDeck;
    std::vector<DealerStartTurnPlayerCardList> playerCardList;
    ZQ::Card vira;
    int dealId = 0;
    std::vector<SeatHandProof> proofs;
    int voidDeal = -1;
    // Where the server deals: SHA-256 of the deck in draw order and a salt, both revealed after
    // the turn (code 22); empty where a player's client deals.
    std::string deckCommitment;
};
ZQ_JSON_RECORD(ZQ_DealerStartTurnMessageRequest)

// After a turn the server dealt: its whole deck in draw order and the salt of its commitment.
struct ZQ_DealerRevealDeckRequest {
    int dealId = 0;
    std::vector<ZQ::Card> deck;
    std::string salt;
};
ZQ_JSON_RECORD(ZQ_DealerRevealDeckRequest)

// netPlayerId: the sender's user id; isHided: played face down (the card then travels as the
// hidden card, and only its proof says which of the seat's cards it was); proof: the commitment of
// the card played; nonce: the secret that opens it (never sent for a face-down card).
struct ZQ_DealerPlayerUseCardRequest {
    std::string netPlayerId;
    int playerID = 0;
    ZQ::Card card;
    bool isHided = false;
    std::string at;
    std::string proof;
    std::string nonce;
};
ZQ_JSON_RECORD(ZQ_DealerPlayerUseCardRequest)

struct ZQ_DealerPlayerHandOfElevenRequest {
    int playerID = 0;
    ZQ::HandOfElevenResponse response = ZQ::HandOfElevenResponse::Decline;
    std::string at;
};
ZQ_JSON_RECORD(ZQ_DealerPlayerHandOfElevenRequest)

struct ZQ_DealerPlayerSkipTurnRequest {
    int playerID = 0;
    std::string at;
};
ZQ_JSON_RECORD(ZQ_DealerPlayerSkipTurnRequest)

struct ZQ_DealerPlayerAskTrucoRequest {
    int playerID = 0;
    std::string at;
};
ZQ_JSON_RECORD(ZQ_DealerPlayerAskTrucoRequest)

struct ZQ_DealerPlayerTrucoChallengeRequest {
    int playerID = 0;
    ZQ::TrucoResponse trucoResponse = ZQ::TrucoResponse::Decline;
    std::string at;
};
ZQ_JSON_RECORD(ZQ_DealerPlayerTrucoChallengeRequest)

// userID: the sending master's user id; playerID: the seat whose time ran out.
struct ZQ_DealerPlayerTimeoutRequest {
    std::string userID;
    int playerID = 0;
    std::string at;
};
ZQ_JSON_RECORD(ZQ_DealerPlayerTimeoutRequest)

}  // namespace ZQ::Multiplayer::Messages
