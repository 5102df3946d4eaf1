// The hand-off from the room screen to the online match. When the room's start event arrives, the
// room screen calls StartOnlineMatch: it creates this client's match network controller (replacing
// any earlier one), initialises it with the room's seat count and team lists, and opens the online
// table through the opener the client installed (which loads the table scene; its screen builds a
// MultiplayerTable on Current() and starts it). EndOnlineMatch disposes and destroys the controller:
// when the match is left, and whenever the lobby or the room screen opens.
#pragma once

#include <functional>

#include "net/controller/network_controller.h"
#include "online/messages/room_team_list_prop.h"

namespace ZQ::Multiplayer {

class ZQGameNetworkController;

class OnlineMatchLauncher {
public:
    using TableOpener = std::function<void(ZQGameNetworkController& matchNetwork)>;

    static void SetTableOpener(TableOpener opener);
    static ZQGameNetworkController& StartOnlineMatch(Norvane::Multiplayer::NetworkController& network, int roomCapacity,
                                                     const Messages::RoomTeamListProp& roomTeamList);
    // The same for a player coming back to a match under way (the lobby joined its room again).
    static ZQGameNetworkController& RejoinOnlineMatch(Norvane::Multiplayer::NetworkController& network, int roomCapacity,
                                                      const Messages::RoomTeamListProp& roomTeamList);
    // The running match's controller; null when there is none.
    static ZQGameNetworkController* Current();
    static void EndOnlineMatch();
};

}  // namespace ZQ::Multiplayer
