// The records that players' clients send about themselves and their seats: ready reports, bots
// taking or giving back a seat, a paused application and partner signals. Members are written in
// the order they are declared; user ids are the realtime service's.
#pragma once

#include <string>

#include "app/player_profile.h"
#include "online/messages/match_records_json.h"

namespace ZQ::Multiplayer::Messages {

// seatID -1 is the first report, sent before seats exist; netUserID is the sender's user id; step
// names the synchronisation point the sender is ready for.
struct ZQ_ReadyRequest {
    int seatID = -1;
    std::string netUserID;
    std::string step;
};
ZQ_JSON_RECORD(ZQ_ReadyRequest)

struct ZQ_BotSetupRequest {
    int playerToReplace = 0;
    ZQ::QuilloTruco::Data::PlayerProfile profile;
};
ZQ_JSON_RECORD(ZQ_BotSetupRequest)

// netPlayerId: the returning player who takes the seat back from the bot.
struct ZQ_PlayerReplaceBotRequest {
    int playerToReplace = 0;
    std::string netPlayerId;
};
ZQ_JSON_RECORD(ZQ_PlayerReplaceBotRequest)

// netPlayerId: the sender's user id.
struct ZQ_PlayerIsAwayRequest {
    int playerSeatId = 0;
    std::string netPlayerId;
};
ZQ_JSON_RECORD(ZQ_PlayerIsAwayRequest)

// netPlayerId: the sender's user id.
struct ZQ_PlayerSignalsRequest {
    int playerSeatId = 0;
    std::string netPlayerId;
    ZQ::SignalsMinigame signalMinigameResult;
};
ZQ_JSON_RECORD(ZQ_PlayerSignalsRequest)

}  // namespace ZQ::Multiplayer::Messages
