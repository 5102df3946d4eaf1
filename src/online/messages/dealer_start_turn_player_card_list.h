// One seat's dealt hand inside the new-turn message.
#pragma once

#include <vector>

#include "online/messages/match_records_json.h"

namespace ZQ::Multiplayer::Messages {

struct DealerStartTurnPlayerCardList {
    int playerId = 0;
    std::vector<ZQ::Card> cards;
};
ZQ_JSON_RECORD(DealerStartTurnPlayerCardList)

}  // namespace ZQ::Multiplayer::Messages
