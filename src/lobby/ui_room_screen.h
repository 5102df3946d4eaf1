// The room screen: where a room's players gather in two teams before a match and come back to after
// one. The room's master decides and publishes the team list (only the master may write it, the
// server sees to that): the server's own member in a room it deals, or, in a room its players deal,
// the master player's client, whose screen runs the room's master logic (RoomMaster). Every client
// draws the published list. Newcomers join the smaller team (A on a tie), a player asks the master
// to move it to the other team, a full room closes and counts down on every client, and the
// master's start signal hands the room to the online match through the match hooks; the room's host
// may start sooner, with bots in the free seats. Back from a match, the start waits until every
// active player is in the room.
// While the room is up its banner shows under the buttons (hidden while the chat panel is open),
// and its interstitial shows as the player leaves the room for the lobby.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "chat/panel/online_link.h"
#include "chat/panel/ui_chat_button.h"
#include "core/routines.h"
#include "lobby/room_match_hooks.h"
#include "lobby/screen_adverts.h"
#include "lobby/ui_waiting_player_element.h"
#include "net/realtime_types.h"
#include "online/messages/room_team_list_prop.h"
#include "online/messages/zq_room_requests.h"
#include "ui/ui_screen_base.h"

namespace ZQ::Multiplayer {
class RoomMaster;
}
namespace ZQ::Chat {
class UIPlayerMenu;
}

namespace ZQ::Lobby {

class UIRoomScreen : public UI::UIScreenBase {
public:
    explicit UIRoomScreen(Chat::OnlineLink link = Chat::OnlineLink::Game());
    ~UIRoomScreen() override;

    void OnInitialize() override;
    void OnDispose() override;

    bool IsMasterClient() const;
    void SetStartButtonState();
    void SetPlayerStatus(const std::string& text);
    void ChangeRoomLockedState(bool locked);
    void HandlePlayerEnteredRoom(const Norvane::Multiplayer::Player& player);
    void HandlePlayerLeftRoom(const Norvane::Multiplayer::Player& player);
    void HandleMasterClientSwitched(const Norvane::Multiplayer::Player& newMaster);
    void HandleRoomPropUpdated(const Norvane::Multiplayer::Properties& changed);
    void HandleDisconnection(Norvane::Multiplayer::DisconnectCause cause);
    void InitializeChat();
    void HandleChatInitialized();
    void UpdateWaitingText();
    void AskedToSwitchTeam(TeamsName team);
    void OnEventReceived(const Norvane::Multiplayer::EventData& event);
    void HandleStartGameEvt();
    void MasterSendStartGameEvent();
    // The start button: the host's start, with bots in the seats nobody holds.
    void ClickStart();
    // The room's host (its creator, or whom the host handed the role to), as the master says.
    std::string HostId() const;
    bool IsHost() const;
    // One of the host's tools, asked of the room's master (which carries it out for the host only).
    bool AskHost(const Multiplayer::Messages::ZQ_RoomHostActionRequest& action);
    void HandleRemovedFromRoom();
    // The host's lock button; the room's lock as the master published it.
    void ClickLock();
    bool RoomLocked() const;
    // The menu of what this player may do about another (a line's "..." button).
    void OpenPlayerMenu(const std::string& userId);
    Chat::UIPlayerMenu* PlayerMenu() const { return _playerMenu; }
    Platform::UIButton* LockButton() const { return _lockButton; }
    void SetRoomSettings();
    // The room's match options become the match's (seats, sets, deck, iron hand, table), unsaved.
    static void RegisterRoomSettings(const Norvane::Multiplayer::Room& room);
    void ClickChat();
    void ClickBack();
    void Update(float dt) override;
    // What the banner takes at the bottom: the chat and start buttons move up by as much.
    float BannerSpace() const { return _adverts.BannerSpace(); }
    const ScreenAdverts& Adverts() const { return _adverts; }

    // How the lobby is shown again (the screen switcher unless a test says otherwise).
    std::function<void()> onBackToLobby;
    // The host or the room's lock changed.
    std::function<void()> onHostChanged;
    // The master's part, while this client is the master of a room its players deal.
    const Multiplayer::RoomMaster* Master() const { return _master.get(); }
    RoomMatchHooks* hooks = &RoomMatchHooks::Game();

    const Multiplayer::Messages::RoomTeamListProp& TeamList() const { return _roomTeamListProp; }
    UIWaitingPlayerElement* TeamPanel(TeamsName team) const { return team == TeamsName::B ? _teamB : _teamA; }
    Platform::UIText* WaitingText() const { return _waitingText; }
    Platform::UIButton* StartButton() const { return _startButton; }
    Chat::UIChatButton* ChatButton() const { return _chatButton; }
    bool CountdownRunning() const { return _routineStartGame != 0 && _routines.IsRunning(_routineStartGame); }
    bool WaitingForReturn() const { return _routinePlayersReturn != 0 && _routines.IsRunning(_routinePlayersReturn); }
    bool isReturningFromGame = false;
    // Refusals of this client's room-property writes seen while the screen was up.
    int refusedWrites = 0;

private:
    void Build();
    const Norvane::Multiplayer::Room* CurrentRoom() const;
    const Norvane::Multiplayer::Player* FindPlayer(const std::string& userId, bool activeOnly) const;
    std::string LocalUserId() const;
    int PlayerCount() const;
    bool RemovePlayer(const std::string& playerId);
    void SyncPanels();
    void TakeMasterRole(const std::optional<Multiplayer::Messages::RoomTeamListProp>& teams, bool waitForReturn);
    void SendSystem(const std::string& key, const std::vector<std::string>& args, TeamsName team);
    TeamsName TeamOf(const std::string& userId) const;
    void StopCountdown();
    void StopReturnWait();
    Core::Routine StartGameCountDown(int seconds);
    Core::Routine WaitingPlayersReturnFromGame();
    void Unsubscribe();
    void LeftRoom(bool showAdvert);
    void LayOutBottom();
    void RedrawChatLines();

    Chat::OnlineLink _link;
    ScreenAdverts _adverts{"Interstitial_QuitWaitingPlayers", "Banner_OnlineWaiting", "Room Waiting"};
    int _timeToAutoStart = 10;
    Multiplayer::Messages::RoomTeamListProp _roomTeamListProp;
    int _roomCapacity = 0;
    Core::Routines _routines;
    Core::RoutineId _routineStartGame = 0;
    Core::RoutineId _routinePlayersReturn = 0;
    bool _starting = false;
    bool _leaving = false;
    std::optional<TeamsName> _shownTeam;
    std::unique_ptr<Multiplayer::RoomMaster> _master;
    std::string _startLabel;

    Norvane::Multiplayer::NetworkController* _subscribed = nullptr;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    Core::SubscriptionId _propsSub = 0, _enteredSub = 0, _leftSub = 0, _masterSub = 0, _eventSub = 0, _disconnectSub = 0, _refusedSub = 0, _removedSub = 0;

    Platform::UIText* _title = nullptr;
    Platform::UIText* _waitingText = nullptr;
    UIWaitingPlayerElement* _teamA = nullptr;
    UIWaitingPlayerElement* _teamB = nullptr;
    Chat::UIChatButton* _chatButton = nullptr;
    Platform::UIButton* _startButton = nullptr;
    Platform::UIButton* _lockButton = nullptr;
    Chat::UIPlayerMenu* _playerMenu = nullptr;
    std::string _lockLabel;
};

}  // namespace ZQ::Lobby
