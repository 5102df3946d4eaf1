/*
 * Defines the JSON conversion of a chat record from its four fields.
 */
#include "chat/controller/chat_message.h"

#include "core/json_record.h"

namespace ZQ::Chat {

ZQ_JSON_DEFINE_FIELDS(ChatMessage, sender, message, senderTeam, notify)

}  // namespace ZQ::Chat
