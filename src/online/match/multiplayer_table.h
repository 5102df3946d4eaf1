// The logic of the online table screen and its end screen, apart from how they look: the SDL
// screens (UIGameMultiplayer, UIEndGameMultiplayer) and the headless table of the simulator and
// the tests both run a MultiplayerTable over their IUIGame and IOnlineTableUI. When the screen
// starts it reports ready; the first game set-up seats the match and starts it; the end screen
// shows the local team and lets the players play again in the same room, or leave.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_ui.h"
#include "online/match/game_controller_multiplayer.h"
#include "online/match/game_settings_multiplayer.h"
#include "online/messages/room_team_list_prop.h"

namespace ZQ::Multiplayer {

class IOnlineTableUI;
class ZQGameNetworkController;

class MultiplayerTable {
public:
    // registerInstance: whether the match's game controller is the table's one instance.
    MultiplayerTable(ZQGameNetworkController& network, IUIGame& table, IOnlineTableUI& onlineUI, GameSettingsMultiplayer settings,
                     bool registerInstance = true);
    ~MultiplayerTable();
    MultiplayerTable(const MultiplayerTable&) = delete;
    MultiplayerTable& operator=(const MultiplayerTable&) = delete;

    // When the screen starts: Setup, LogEvent, SendReadyMessage (which, back to a match under way,
    // is ComeBack).
    void Start();
    void Setup();
    void LogEvent();
    void SendReadyMessage();
    // A returning client (the network controller is returning): seats the match from the room's
    // team lists at once and asks for the match (nothing is dealt or decided here before the
    // update has rebuilt it).
    void ComeBack();
    // The first game set-up: seats the match and starts it.
    void NetworkSetupGame(const Messages::RoomTeamListProp& roomTeamListProp);
    void Dispose();

    // The end screen.
    std::vector<SeatProfile> SetPlayersProfile() const;
    bool PlayAgainEnabled() const;
    void ClickLeave();
    void ClickPlayAgain();

    GameControllerMultiplayer& Game() { return *_game; }
    bool MatchStarted() const { return _started; }

    // Analytics design events ("Match:GameSettings:...", "Match:EndGame:Leave").
    std::function<void(const std::string&)> onAnalyticsEvent;
    // Back to the room screen, staying in the room, after "play again".
    std::function<void()> onBackToRoom;
    // The match is seated and its dealer exists; nothing of the first deal has happened yet.
    std::function<void()> onSeated;

private:
    void Analytics(const std::string& name);

    ZQGameNetworkController& _network;
    IUIGame& _table;
    IOnlineTableUI& _onlineUI;
    std::unique_ptr<GameControllerMultiplayer> _game;
    bool _started = false;
};

}  // namespace ZQ::Multiplayer
