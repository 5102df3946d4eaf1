// The lobby screen of online play, one lobby per game form ("Paulista", "Mineiro"): it makes sure
// the connection is up (through the one connection policy), joins the form's lobby, lists its rooms
// (search, public/private, filters, pages of three), shows the lobby's statistics, and leads into a
// room by the list (a private room asks for its password, which goes to the server with the join),
// by creating one or by quick play. Leaving, or losing the connection, goes back to the main menu.
// While it is up the lobby's banner shows under the list (which makes room for it), and the
// lobby's interstitial shows once the player is back in the main menu.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "chat/panel/online_link.h"
#include "lobby/account/lobby_account.h"
#include "core/routines.h"
#include "lobby/connection_retry.h"
#include "lobby/lobby_rooms_widget.h"
#include "lobby/room_match_hooks.h"
#include "lobby/screen_adverts.h"
#include "lobby/service_errors.h"
#include "lobby/ui_create_room_widget.h"
#include "lobby/ui_join_private_room_popup.h"
#include "lobby/ui_lobby_filters_widget.h"
#include "net/realtime_types.h"
#include "ui/ui_screen_base.h"

namespace ZQ::Lobby {

class UILobby : public UI::UIScreenBase {
public:
    // The room keys only the room's master may write, declared when a room is made.
    static std::vector<std::string> MasterOnlyKeys();
    // "Dealt_By" of the rooms this player makes: the server's unless the lobby settings say otherwise.
    static const char* DealtBy();
    // "2 players online and 1 active room", each count with its own singular or plural.
    static std::string StatisticsText(int players, int rooms);

    explicit UILobby(Chat::OnlineLink link = Chat::OnlineLink::Game());
    ~UILobby() override;

    void OnInitialize() override;
    void OnDispose() override;

    void NetworkSetupJoinLobby();
    // "Developer Lobby" with the developer flag, else the name of the game form.
    std::string LobbyName() const;

    void ClickBack();
    void HandleDisconnection(Norvane::Multiplayer::DisconnectCause cause);
    void ClickQuickPlayButton();
    void ClickCreateRoomButton();
    void ClickFilterButton();
    void SelectRoom(const RoomConfig& room);
    void JoinRoom(const RoomConfig& room, const std::string& password = "");
    void CreateRoom(const RoomConfig& config);
    void HandleClickQuickPlay(const LobbyRoomFilters& filters);
    void OnGoToRoom();
    void RefreshLobbyStatistics();
    // What the banner takes at the bottom: the list and the buttons under it move up by as much.
    float BannerSpace() const { return _adverts.BannerSpace(); }

    // Where leaving goes (the main menu unless a test says otherwise) and how the room screen is
    // shown (the screen switcher unless a test says otherwise).
    std::function<void()> onBackToMenu;
    std::function<void()> onGoToRoom;
    // The local time that names a quick-play room (the system's unless a test sets another).
    std::function<std::tm()> clock;
    // The online match's side (the program's unless a test gives its own).
    RoomMatchHooks* hooks = &RoomMatchHooks::Game();

    LobbyRoomsWidget* Rooms() const { return _rooms; }
    UICreateRoomWidget* CreateRoomPopup() const { return _createRoom; }
    UIJoinPrivateRoomPopup* JoinPrivateRoomPopup() const { return _joinPrivate; }
    UILobbyFiltersWidget* FiltersPopup() const { return _filters; }
    UIQuickPlayFilterWidget* QuickPlayPopup() const { return _quickPlay; }
    const ScreenAdverts& Adverts() const { return _adverts; }
    bool JoinedLobby() const { return _joinedLobby; }
    bool refreshLobbyStatistics = false;

    void Update(float dt) override;

private:
    void Build();
    void LobbyJoined(bool ok);
    void ShowWaiting(const std::string& titleKey, const std::string& bodyKey);
    void HidePopup();
    void Entered(const std::string& how);
    bool BackToMatch();
    void QuickPlayAttempt(const LobbyRoomFilters& filters, bool retried);
    void JoinFailed(const RoomConfig& room, bool withPassword);
    void ConnectionLost();
    void LeaveToMenu(bool showAdvert);
    void DropAccount();
    void DropSubscriptions();
    void LayOutBottom();
    void KeepBannerUnderPopups();
    Norvane::Multiplayer::NetworkController* Network() const { return _link.Network(); }
    const RoomMap& ListedRooms() const { return _rooms->Model().Rooms(); }

    Chat::OnlineLink _link;
    ConnectionRetry _retry;
    ScreenAdverts _adverts{"Interstitial_QuitLobby", "Banner_Lobby", "Lobby"};
    // The banner is drawn over every scene: it steps aside while one of the lobby's popups is open.
    bool _bannerCovered = false;
    std::unique_ptr<ServiceErrors> _errors;
    Core::Routines _routines;
    bool _joinedLobby = false;
    bool _leaving = false;
    Core::SubscriptionId _disconnectSubscription = 0, _statisticsSubscription = 0, _statisticsStopSubscription = 0;
    Norvane::Multiplayer::NetworkController* _subscribedNetwork = nullptr;
    // Results of requests may come after the screen is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    Platform::UIText* _lobbyNameText = nullptr;
    LobbyRoomsWidget* _rooms = nullptr;
    Platform::UIButton* _quickPlayButton = nullptr;
    Platform::UIButton* _createButton = nullptr;
    UILobbyFiltersWidget* _filters = nullptr;
    UIQuickPlayFilterWidget* _quickPlay = nullptr;
    UICreateRoomWidget* _createRoom = nullptr;
    UIJoinPrivateRoomPopup* _joinPrivate = nullptr;
    std::unique_ptr<LobbyAccount> _account;
    Norvane::Multiplayer::NetworkController* _accountNetwork = nullptr;
};

}  // namespace ZQ::Lobby
