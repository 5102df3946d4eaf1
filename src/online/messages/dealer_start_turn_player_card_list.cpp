/*
 * Defines the JSON fields of a record pairing a player id with cards.
 */
#include "online/messages/dealer_start_turn_player_card_list.h"

#include "core/json_record.h"

namespace ZQ::Multiplayer::Messages {

ZQ_JSON_DEFINE_FIELDS(DealerStartTurnPlayerCardList, playerId, cards)

}  // namespace ZQ::Multiplayer::Messages
