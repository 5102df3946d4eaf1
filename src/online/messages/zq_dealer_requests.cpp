/*
 * Gives each record of the dealer's flow its JSON form by listing the members that travel. Records
 * nest: a full match update carries a MatchUpdateState, which in turn carries the seat states and
 * hand proofs, so a change to one of those also changes the update's text.
 */
#include "online/messages/zq_dealer_requests.h"

#include "core/json_record.h"

namespace ZQ::Multiplayer::Messages {

// A new member has to be added to its list here as well as to its struct. One left out would not
// be written, and the receiver would keep the default: without voidDeal, for instance, every
// new-turn message would read as -1, an ordinary deal.
ZQ_JSON_DEFINE_FIELDS(ZQ_DealerAskForMatchUpdateRequest, netPlayerId, progress)
ZQ_JSON_DEFINE_FIELDS(MatchUpdateState, progress, dealId, challengeCount, turnInProgress, handOf11Decided, matchEnded, readyStep, seats, proofs,
                      awaitingNewSet, awaitingUpdateSet)
ZQ_JSON_DEFINE_FIELDS(ZQ_DealerSendMatchUpdateRequest, netPlayerId, gameState, vira, playerToStart, currentPlayerTurn,
                      playersMovements, currentRound, gameMatch, challengingPlayerSeatId, trucoChallengeResponses,
                      playersSeatIdBeingChallenged, handOfElevenChallengeResponses, playersReady, savedPlayerData, state)
ZQ_JSON_DEFINE_FIELDS(ZQ_DealerStartNewSetMessageRequest, updateSet, set)
ZQ_JSON_DEFINE_FIELDS(ZQ_DealerStartTurnMessageRequest, playerToStart, shuffledDeck, playerCardList, vira, dealId, proofs, voidDeal,
                      deckCommitment)
ZQ_JSON_DEFINE_FIELDS(ZQ_DealerRevealDeckRequest, dealId, deck, salt)
ZQ_JSON_DEFINE_FIELDS(ZQ_DealerPlayerUseCardRequest, netPlayerId, playerID, card, isHided, at, proof, nonce)
ZQ_JSON_DEFINE_FIELDS(ZQ_DealerPlayerHandOfElevenRequest, playerID, response, at)
ZQ_JSON_DEFINE_FIELDS(ZQ_DealerPlayerSkipTurnRequest, playerID, at)
ZQ_JSON_DEFINE_FIELDS(ZQ_DealerPlayerAskTrucoRequest, playerID, at)
ZQ_JSON_DEFINE_FIELDS(ZQ_DealerPlayerTrucoChallengeRequest, playerID, trucoResponse, at)
ZQ_JSON_DEFINE_FIELDS(ZQ_DealerPlayerTimeoutRequest, userID, playerID, at)

}  // namespace ZQ::Multiplayer::Messages
