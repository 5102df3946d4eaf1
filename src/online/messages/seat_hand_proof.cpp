/*
 * Lists the members that carry a seat's hand proof and its state in JSON.
 */
#include "online/messages/seat_hand_proof.h"

#include "core/json_record.h"

namespace ZQ::Multiplayer::Messages {

ZQ_JSON_DEFINE_FIELDS(SeatHandProof, playerId, commitments, cards, nonces)
ZQ_JSON_DEFINE_FIELDS(SeatState, seatId, online, bot, nickName, avatar)

}  // namespace ZQ::Multiplayer::Messages
