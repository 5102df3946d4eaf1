/*
 * Defines the JSON fields of the records that the header declares.
 */
#include "online/messages/zq_player_requests.h"

#include "core/json_record.h"

namespace ZQ::Multiplayer::Messages {

// Each list keeps its struct's declaration order, which is the order members are written in.
ZQ_JSON_DEFINE_FIELDS(ZQ_ReadyRequest, seatID, netUserID, step)
ZQ_JSON_DEFINE_FIELDS(ZQ_BotSetupRequest, playerToReplace, profile)
ZQ_JSON_DEFINE_FIELDS(ZQ_PlayerReplaceBotRequest, playerToReplace, netPlayerId)
ZQ_JSON_DEFINE_FIELDS(ZQ_PlayerIsAwayRequest, playerSeatId, netPlayerId)
ZQ_JSON_DEFINE_FIELDS(ZQ_PlayerSignalsRequest, playerSeatId, netPlayerId, signalMinigameResult)

}  // namespace ZQ::Multiplayer::Messages
