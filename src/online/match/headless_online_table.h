// The online table without a screen: the headless table of the offline game (every animation ends
// on the next frame), the headless online presentation, and the table logic over them. Whole
// online matches run on it in the simulator and the tests, one per client.
#pragma once

#include "engine/game_ui.h"
#include "online/match/multiplayer_table.h"
#include "online/match/online_table_ui.h"

namespace ZQ::Multiplayer {

class HeadlessOnlineTable {
public:
    HeadlessOnlineTable(ZQGameNetworkController& network, GameSettingsMultiplayer settings)
        : _logic(network, _table, _onlineUI, settings, /*registerInstance*/ false) {}

    MultiplayerTable& Logic() { return _logic; }
    GameControllerMultiplayer& Game() { return _logic.Game(); }
    HeadlessUIGame& Table() { return _table; }
    HeadlessOnlineTableUI& OnlineUI() { return _onlineUI; }

private:
    HeadlessUIGame _table;
    HeadlessOnlineTableUI _onlineUI;
    MultiplayerTable _logic;  // last: it uses the two above until it is gone
};

}  // namespace ZQ::Multiplayer
