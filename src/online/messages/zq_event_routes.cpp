/*
 * Keeps one constant row per event code and hands out a copy of it by code. The rows stand in code
 * order, since RouteOf finds a row by its position and never compares the code stored in it.
 * ZQEventFilter reads the sender rules and the content key from the row it gets.
 */
#include "online/messages/zq_event_routes.h"

#include <array>

#include "online/messages/zq_events_code.h"
#include "online/messages/zq_events_keys.h"

namespace ZQ::Multiplayer::Messages {

namespace {

using Norvane::Multiplayer::ReceiverGroup;
using C = ZQEventsCode;
using K = ZQEventsKeys;

constexpr ReceiverGroup ALL = ReceiverGroup::All;
// Used by the new-turn row alone: the client that raises that event gets no copy of it back.
constexpr ReceiverGroup OTHERS = ReceiverGroup::Others;
// Says who receives an event, while the row's last member says who may raise it. Code 8 goes to
// the master from any player; code 9 goes to all, but only from the master.
constexpr ReceiverGroup MASTER = ReceiverGroup::MasterClient;

// Every seat action goes to All, its decider included: each client applies it where the room's
// order of events puts it, so all apply the same actions in the same order.
constexpr std::array<ZQEventRoute, 23> ROUTES{{
    {C::EvtRoomChangeTeam, "", MASTER, K::KeyRoomChangeTeam_Player, false},
    {C::EvtRoomStartGame, "", ALL, "", true},
    {C::EvtGamePlayerReady, K::KeyGamePlayerReady, ALL, "netUserID", false},
    {C::EvtGameSetup, K::KeyGameSetup_Players, ALL, "", false},
    {C::EvtBotReplacePlayer, K::KeyRoomBotSetup, ALL, "", true},
    {C::EvtPlayerReplaceBot, K::KeyPlayerReplaceBot, ALL, "", true},
    {C::EvtPlayerIsAway, K::KeyPlayerIsAway, ALL, "netPlayerId", false},
    {C::EvtDealerPlayerJoiningAskForMatchUpdate, K::KeyDealerPlayerJoiningAskForMatchUpdate, MASTER, "netPlayerId", false},
    {C::EvtDealerServerSendMatchUpdate, K::KeyDealerSendMatchUpdate, ALL, "", true},
    {C::EvtDealerNotifyMasterMatchUpdated, K::KeyDealerNotifyMasterMatchUpdated, MASTER, "netPlayerId", false},
    {C::EvtDealerNewSet, K::KeyDealerNewSet, ALL, "", true},
    {C::EvtDealerNewTurn, K::KeyDealerNewTurn, OTHERS, "", true},
    {C::EvtDealerPlayerUseCard, K::KeyDealerPlayerUseCard, ALL, "netPlayerId", false},
    {C::EvtDealerPlayerHandOf11Response, K::KeyDealerPlayerHandOf11Response, ALL, "", false},
    {C::EvtDealerPlayerSkipTurn, K::KeyDealerPlayerSkipTurn, ALL, "", false},
    {C::EvtDealerPlayerAskTruco, K::KeyDealerPlayerAskTruco, ALL, "", false},
    {C::EvtDealerPlayerTrucoChallengeResponse, K::KeyDealerPlayerTrucoChallengeResponse, ALL, "", false},
    {C::EvtDealerPlayerMoveTimeout, K::KeyDealerPlayerMoveTimeout, ALL, "userID", true},
    {C::EvtDealerPlayerTrucoChallengeTimeout, K::KeyDealerPlayerTrucoChallengeTimeout, ALL, "userID", true},
    {C::EvtDealerPlayerHandOf11ChallengeTimeout, K::KeyDealerPlayerHandOf11ChallengeTimeout, ALL, "userID", true},
    {C::EvtPlayerSendSignal, K::KeyPlayerSendSignal, ALL, "netPlayerId", false},
    {C::EvtDealerRevealDeck, K::KeyDealerRevealDeck, ALL, "", true},
    {C::EvtRoomHostAction, K::KeyRoomHostAction, MASTER, "", false},
}};

}  // namespace

// Code 12 gives index 11, the new-turn row; 0 and 24 give nothing. The range check also keeps the
// index inside the table, so a new code needs LAST raised, the array size increased and its row
// put in the matching place. With the size raised but a row forgotten, the code still compiles and
// the last row is a default one with no content key.
std::optional<ZQEventRoute> RouteOf(std::uint8_t code) {
    if (!ZQEventsCode::IsKnown(code)) return std::nullopt;
    return ROUTES[code - ZQEventsCode::FIRST];
}

}  // namespace ZQ::Multiplayer::Messages
