/*
 * Gives a ready report its JSON form, with its three members.
 */
#include "online/messages/player_ready.h"

#include "core/json_record.h"

namespace ZQ::Multiplayer::Messages {

ZQ_JSON_DEFINE_FIELDS(PlayerReady, seatID, netUserID, step)

}  // namespace ZQ::Multiplayer::Messages
