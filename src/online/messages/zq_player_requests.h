// The records that players' clients send about themselves and their seats: ready reports, bots
// taking or giving back a seat, a paused application and partner signals. Members are written in
// the order they are declared; user ids are the realtime service's.
#pragma once

#include <string>

#include "app/player_profile.h"
#include "online/messages/match_records_json.h"

namespace ZQ::Multiplayer::Messages {

// seatID -1 is the first report, sent before seats exist; photonID is the sender's user id; step
// names the synchronisation point the sender is ready for.
struct ZQ_ReadyRequest {
    int seatID = -1;
    std::string photonID;
    std::string step;
};
ZQ_JSON_FIELDS(ZQ_ReadyRequest, seatID, photonID, step)

struct ZQ_BotSetupRequest {
    int playerToReplace = 0;
    ZQ::QuilloTruco::Data::PlayerProfile profile;
};
ZQ_JSON_FIELDS(ZQ_BotSetupRequest, playerToReplace, profile)

// photonPlayerId: the returning player who takes the seat back from the bot.
struct ZQ_PlayerReplaceBotRequest {
    int playerToReplace = 0;
    std::string photonPlayerId;
};
ZQ_JSON_FIELDS(ZQ_PlayerReplaceBotRequest, playerToReplace, photonPlayerId)

// photonPlayerId: the sender's user id.
struct ZQ_PlayerIsAwayRequest {
    int playerSeatId = 0;
    std::string photonPlayerId;
};
ZQ_JSON_FIELDS(ZQ_PlayerIsAwayRequest, playerSeatId, photonPlayerId)

// photonPlayerId: the sender's user id.
struct ZQ_PlayerSignalsRequest {
    int playerSeatId = 0;
    std::string photonPlayerId;
    ZQ::SignalsMinigame signalMinigameResult;
};
ZQ_JSON_FIELDS(ZQ_PlayerSignalsRequest, playerSeatId, photonPlayerId, signalMinigameResult)

}  // namespace ZQ::Multiplayer::Messages
