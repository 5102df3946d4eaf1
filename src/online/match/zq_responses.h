// What the match network controller hands to its listeners: each request record as it arrived,
// with the room player who raised it (stamped by the server, and already checked against any
// sender the record claims) and whether that player was the master client when it arrived.
#pragma once

#include "net/realtime_types.h"
#include "online/messages/room_team_list_prop.h"
#include "online/messages/zq_dealer_requests.h"
#include "online/messages/zq_player_requests.h"

namespace ZQ::Multiplayer {

// What became of an event handed to the dealer: handled (applied, or refused for good), or to be
// handed again later, because this client has not yet reached the point of the match it is for
// (a client just back from a drop catches up with the room step by step).
enum class Arrival { Handled, Later };

template <typename Request>
struct Received {
    Request record;
    Norvane::Multiplayer::Player sender;
    bool senderIsMaster = false;
};

namespace M = Messages;
using ZQ_ReadyResponse = Received<M::ZQ_ReadyRequest>;
using ZQ_BotSetupResponse = Received<M::ZQ_BotSetupRequest>;
using ZQ_PlayerReplaceBotResponse = Received<M::ZQ_PlayerReplaceBotRequest>;
using ZQ_PlayerIsAwayResponse = Received<M::ZQ_PlayerIsAwayRequest>;
using ZQ_PlayerSignalsResponse = Received<M::ZQ_PlayerSignalsRequest>;
using ZQ_DealerAskForMatchUpdateResponse = Received<M::ZQ_DealerAskForMatchUpdateRequest>;
using ZQ_DealerReceiveMatchUpdateResponse = Received<M::ZQ_DealerSendMatchUpdateRequest>;
using ZQ_DealerStartNewSetMessageResponse = Received<M::ZQ_DealerStartNewSetMessageRequest>;
using ZQ_DealerStartTurnMessageResponse = Received<M::ZQ_DealerStartTurnMessageRequest>;
using ZQ_DealerPlayerUseCardResponse = Received<M::ZQ_DealerPlayerUseCardRequest>;
using ZQ_DealerPlayerHandOfElevenResponse = Received<M::ZQ_DealerPlayerHandOfElevenRequest>;
using ZQ_DealerPlayerSkipTurnResponse = Received<M::ZQ_DealerPlayerSkipTurnRequest>;
using ZQ_DealerPlayerAskTrucoResponse = Received<M::ZQ_DealerPlayerAskTrucoRequest>;
using ZQ_DealerPlayerTrucoChallengeResponse = Received<M::ZQ_DealerPlayerTrucoChallengeRequest>;
using ZQ_DealerPlayerTimeoutResponse = Received<M::ZQ_DealerPlayerTimeoutRequest>;
using ZQ_DealerRevealDeckResponse = Received<M::ZQ_DealerRevealDeckRequest>;

}  // namespace ZQ::Multiplayer
