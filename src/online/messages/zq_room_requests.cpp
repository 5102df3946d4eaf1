/*
 * Defines the JSON fields of the host action request, in declaration order.
 */
#include "online/messages/zq_room_requests.h"

#include "core/json_record.h"

namespace ZQ::Multiplayer::Messages {

ZQ_JSON_DEFINE_FIELDS(ZQ_RoomHostActionRequest, action, target, other, locked)

}  // namespace ZQ::Multiplayer::Messages
