#include "lobby/ui_room_screen.h"

#include <algorithm>

#include "chat/panel/player_text.h"
#include "chat/panel/ui_chat.h"
#include "core/json_record.h"
#include "core/log.h"
#include "engine/game_setup.h"
#include "lobby/lobby_look.h"
#include "lobby/lobby_settings.h"
#include "lobby/room_config.h"
#include "online/room/team_placement.h"
#include "net/controller/network_controller.h"
#include "net/controller/room_control.h"
#include "net/controller/server_control.h"
#include "online/messages/zq_event_filter.h"
#include "online/messages/zq_event_sender.h"
#include "online/messages/zq_events_code.h"
#include "online/messages/zq_events_keys.h"
#include "online/messages/zq_player_properties.h"
#include "online/messages/zq_room_properties.h"
#include "platform/app.h"
#include "platform/ui_image.h"
#include "ui/backble_object.h"
#include "ui/ui_controller.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_generic_popup_message.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Lobby {

using namespace Platform;
using Core::Log;
using Norvane::Multiplayer::DisconnectCause;
using Norvane::Multiplayer::EventData;
using Norvane::Multiplayer::Player;
using Norvane::Multiplayer::Properties;
using Norvane::Multiplayer::Room;
using ZQ::Multiplayer::TeamPlacement;
using ZQ::Multiplayer::Messages::RoomTeamListProp;
using ZQ::Multiplayer::Messages::ZQEventFilter;
using ZQ::Multiplayer::Messages::ZQEventSender;
using ZQ::Multiplayer::Messages::ZQEventsCode;
using ZQ::Multiplayer::Messages::ZQEventsKeys;
using ZQ::Multiplayer::Messages::ZQPlayerProperties;
using ZQ::Multiplayer::Messages::ZQRoomProperties;
namespace Style = UI::Style;

namespace {
// The bottom buttons' margins over the bottom edge (or over the banner, when one shows).
constexpr float CHAT_BOTTOM = 80;
constexpr float START_BOTTOM = 70;
}  // namespace

UIRoomScreen::UIRoomScreen(Chat::OnlineLink link) : UIScreenBase("Room", UI::UIScreen::MULTIPLAYER_ROOM), _link(std::move(link)) {
    Stretch();
    Build();
    visible = false;
}

UIRoomScreen::~UIRoomScreen() {
    _alive.reset();
    Unsubscribe();
    if (App* app = App::Current()) {
        app->Input().Forget(_chatButton);
        app->Input().Forget(_startButton);
    }
}

void UIRoomScreen::Build() {
    AddFelt(this);
    AddBackButton(this, [this] { ClickBack(); });
    _title = Add<UIText>("Title");
    _title->SetAnchors({0, 0}, {1, 0});
    _title->pivot = {0.5f, 0};
    _title->position = {0, 40};
    _title->size = {-400, 110};
    _title->fontSize = 54;
    _title->bold = true;
    _title->rich = false;
    _title->color = Style::GOLD;
    // A long room name shrinks onto its one line rather than running into the waiting text.
    _title->wrap = false;
    UI::FitText(_title, 26);
    _waitingText = Add<UIText>("WaitingText");
    _waitingText->SetAnchors({0, 0}, {1, 0});
    _waitingText->pivot = {0.5f, 0};
    _waitingText->position = {0, 165};
    _waitingText->size = {-80, 80};
    _waitingText->fontSize = 44;
    _waitingText->color = Style::TEXT;
    _teamA = Add<UIWaitingPlayerElement>("TeamA", TeamsName::A);
    _teamB = Add<UIWaitingPlayerElement>("TeamB", TeamsName::B);
    for (auto [panel, y] : {std::pair{_teamA, 270.0f}, std::pair{_teamB, 800.0f}}) {
        panel->SetAnchors({0.5f, 0}, {0.5f, 0});
        panel->pivot = {0.5f, 0};
        panel->position = {0, y};
        panel->onClickJoinTeam = [this](TeamsName team) { AskedToSwitchTeam(team); };
    }
    _chatButton = Add<Chat::UIChatButton>("ChatButton");
    _chatButton->SetAnchors({0, 1}, {0, 1});
    _chatButton->pivot = {0, 1};
    _chatButton->position = {40, -CHAT_BOTTOM};
    _chatButton->OnClick.Add([this] { ClickChat(); });
    _startButton = Style::AddButton(this, "Start", Style::ButtonRole::Confirm, {560, 150});
    _startButton->SetAnchors({0.5f, 1}, {0.5f, 1});
    _startButton->pivot = {0.5f, 1};
    _startButton->position = {60, -START_BOTTOM};
    _startButton->normalColor = Color::Rgb(0xe65100), _startButton->pressedColor = Color::Rgb(0xbf360c);
    UI::Localize(_startButton->Label(), "txt_room_start");
    _startButton->OnClick.Add([this] { MasterSendStartGameEvent(); });
    auto* backKey = Add<UI::BackbleObject>();
    backKey->OnReturn.Add([this] { ClickBack(); });
    _adverts.onBannerSpace = [this](float) { LayOutBottom(); };
}

const Room* UIRoomScreen::CurrentRoom() const {
    auto* network = _link.Network();
    return network ? network->Client().CurrentRoom() : nullptr;
}

bool UIRoomScreen::IsMasterClient() const {
    const Room* room = CurrentRoom();
    if (!room) return false;
    const Player* me = room->GetPlayer(_link.Network()->Client().LocalPlayer().ActorNumber);
    return me && me->IsMasterClient;
}

std::string UIRoomScreen::LocalUserId() const {
    auto* network = _link.Network();
    return network ? network->Client().LocalPlayer().UserId : std::string();
}

const Player* UIRoomScreen::FindPlayer(const std::string& userId, bool activeOnly) const {
    const Room* room = CurrentRoom();
    if (!room || userId.empty()) return nullptr;
    for (const auto& [actor, player] : room->Players)
        if (player.UserId == userId && (!activeOnly || !player.IsInactive)) return &player;
    return nullptr;
}

// Active players only: one who dropped out of a match and may still come back holds no seat here.
int UIRoomScreen::PlayerCount() const {
    const Room* room = CurrentRoom();
    if (!room) return 0;
    return static_cast<int>(std::count_if(room->Players.begin(), room->Players.end(), [](const auto& p) { return !p.second.IsInactive; }));
}

TeamsName UIRoomScreen::TeamOf(const std::string& userId) const {
    return TeamPlacement::TeamOf(_roomTeamListProp, userId).value_or(TeamsName::B) == TeamsName::A ? TeamsName::A : TeamsName::B;
}

void UIRoomScreen::OnInitialize() {
    UIScreenBase::OnInitialize();
    auto* network = _link.Network();
    const Room* room = CurrentRoom();
    _starting = _leaving = false;
    _publishedOpen.reset();
    _shownTeam.reset();
    refusedWrites = 0;
    _timeToAutoStart = LobbySettings::Current().timeToAutoStart;
    if (!network || !room) {
        Log::Error("The room screen opened outside a room");
        return;
    }
    Unsubscribe();
    _subscribed = network;
    auto& control = network->RoomControl();
    _propsSub = control.onRoomPropertiesUpdated.Add([this](const Properties& changed) { HandleRoomPropUpdated(changed); });
    _enteredSub = control.onPlayerEnteredRoom.Add([this](const Player& p) { HandlePlayerEnteredRoom(p); });
    _leftSub = control.onPlayerLeftRoom.Add([this](const Player& p) { HandlePlayerLeftRoom(p); });
    _masterSub = control.onMasterSwitched.Add([this](const Player& p) { HandleMasterClientSwitched(p); });
    _refusedSub = control.onRoomPropertiesRefused.Add([this](const std::string& code) {
        ++refusedWrites;
        Log::Warningf("The room refused a property write of this player: {}", code);
    });
    _disconnectSub = network->ServerControl().onDisconnectResultHandler.Add([this](DisconnectCause c) { HandleDisconnection(c); });

    _roomTeamListProp = {};
    _teamA->localPlayerId = _teamB->localPlayerId = LocalUserId();
    _title->SetText(Chat::PlayerText::Clean(room->Name));
    _roomCapacity = room->MaxPlayers;
    _teamB->TeamCapacity(_roomCapacity / 2);
    _teamA->TeamCapacity(_roomCapacity / 2);
    SetStartButtonState();
    isReturningFromGame = false;

    auto finished = hooks && hooks->FinishedMatchTeams ? hooks->FinishedMatchTeams() : std::nullopt;
    if (finished) {
        // Back from a match: the match's teams, without the players who did not come back.
        RoomTeamListProp kept;
        for (const auto& id : finished->teamA)
            if (FindPlayer(id, true)) kept.teamA.push_back(id);
        for (const auto& id : finished->teamB)
            if (FindPlayer(id, true)) kept.teamB.push_back(id);
        _roomTeamListProp = kept;
        SyncPanels();
        StopReturnWait();
        AssignTeamListProp(_roomTeamListProp);
        _startButton->interactable = false;
        _routinePlayersReturn = _routines.Start(WaitingPlayersReturnFromGame());
        isReturningFromGame = true;
        if (hooks->DisposeMatch) hooks->DisposeMatch();
    }
    SetPlayerStatus(ZQPlayerProperties::STATUS_IN_ROOM);
    if (IsMasterClient()) {
        ChangeRoomLockedState(false);
        if (!isReturningFromGame) HandlePlayerEnteredRoom(network->Client().LocalPlayer());
    } else if (room->CustomProperties.contains(ZQRoomProperties::TEAMS_LIST)) {
        // A newcomer draws the teams as they stand; the master's next publication follows.
        Properties teams = Properties::object();
        teams[ZQRoomProperties::TEAMS_LIST] = room->CustomProperties[ZQRoomProperties::TEAMS_LIST];
        HandleRoomPropUpdated(teams);
    }
    _eventSub = control.onEventCallback.Add([this](const EventData& e) { OnEventReceived(e); });
    UpdateWaitingText();
    InitializeChat();
    _adverts.Load();
}

void UIRoomScreen::LayOutBottom() {
    _chatButton->position.y = -CHAT_BOTTOM - _adverts.BannerSpace();
    _startButton->position.y = -START_BOTTOM - _adverts.BannerSpace();
}

void UIRoomScreen::SetStartButtonState() {
    const bool master = IsMasterClient();
    _startButton->visible = master;
    const bool full = PlayerCount() == _roomCapacity && _roomCapacity > 0;
    _startButton->interactable = master && full && !WaitingForReturn() && !_starting;
    if (!master) return;
    // A full room takes no newcomers; one that loses a player opens again.
    const bool open = !full;
    if (_publishedOpen != open)
        if (auto* network = _link.Network(); network && network->Client().OpSetRoomOptions(open, std::nullopt, std::nullopt))
            _publishedOpen = open;
}

void UIRoomScreen::AssignTeamListProp(const RoomTeamListProp& list) {
    if (!IsMasterClient()) return;
    Properties changes = Properties::object();
    changes[ZQRoomProperties::TEAMS_LIST] = Core::ToJson(list);
    _link.Network()->Client().OpSetRoomProperties(changes);
}

void UIRoomScreen::SetPlayerStatus(const std::string& text) {
    auto* network = _link.Network();
    if (!network) return;
    Properties changes = Properties::object();
    changes[ZQPlayerProperties::STATUS] = text;
    network->Client().SetLocalPlayerCustomProperties(changes);
}

void UIRoomScreen::ChangeRoomLockedState(bool locked) {
    if (!IsMasterClient()) return;
    Properties changes = Properties::object();
    changes[ZQRoomProperties::Room_Locked_State] = static_cast<int>(locked ? RoomStatus::Locked : RoomStatus::Unlocked);
    _link.Network()->Client().OpSetRoomProperties(changes);
}

std::optional<TeamsName> UIRoomScreen::AddPlayer(const Player& player, std::optional<TeamsName> team) {
    auto placed = TeamPlacement::AddPlayer(_roomTeamListProp, player.UserId, _roomCapacity, team);
    if (!placed && !team) {
        const bool toB = _roomTeamListProp.teamB.size() < _roomTeamListProp.teamA.size();
        Log::Errorf("Trying to add Player {} in a team ({}) that is already full", player.NickName, toB ? "B" : "A");
    }
    return placed;
}

// The master places every newcomer (itself too) and publishes; the others draw what it publishes.
void UIRoomScreen::HandlePlayerEnteredRoom(const Player& player) {
    if (!IsMasterClient()) return;
    if (!AddPlayer(player, std::nullopt)) return;
    SyncPanels();
    AssignTeamListProp(_roomTeamListProp);
    if (!player.IsLocal) SendSystem(Chat::UIChat::SYSTEM_PLAYER_JOIN, player.NickName, TeamOf(player.UserId));
    SetStartButtonState();
}

void UIRoomScreen::HandleRoomPropUpdated(const Properties& changed) {
    if (!changed.is_object()) return;
    auto it = changed.find(ZQRoomProperties::TEAMS_LIST);
    if (it == changed.end() || !it->is_string()) return;
    auto list = Core::FromJson<RoomTeamListProp>(it->get<std::string>(), "team list");
    if (!list) return;
    _roomTeamListProp = *list;
    SyncPanels();
    // The chat follows the local player's team once the master has moved it.
    const std::string me = LocalUserId();
    if (auto team = TeamPlacement::TeamOf(_roomTeamListProp, me)) {
        Chat::UIChat* chat = _link.ExistingPanel();
        if (_shownTeam && *_shownTeam != *team && chat) chat->UpdateTeam(*team, true);
        else if (chat) chat->UpdateTeam(*team, false);
        _shownTeam = team;
    }
    UpdateWaitingText();
    SetStartButtonState();
}

// Each panel shows exactly its team of the list, in the list's order; ids without a player in the
// room are left out.
void UIRoomScreen::SyncPanels() {
    for (auto [panel, ids] : {std::pair{_teamA, &_roomTeamListProp.teamA}, std::pair{_teamB, &_roomTeamListProp.teamB}}) {
        std::vector<std::string> wanted;
        for (const auto& id : *ids)
            if (FindPlayer(id, false)) wanted.push_back(id);
        if (panel->PlayerIds() == wanted) continue;
        for (const auto& id : panel->PlayerIds()) panel->RemovePlayer(id);
        for (const auto& id : wanted) panel->AddPlayer(*FindPlayer(id, false));
    }
}

bool UIRoomScreen::RemovePlayer(const std::string& playerId) {
    bool shown = _teamA->RemovePlayer(playerId) || _teamB->RemovePlayer(playerId);
    _roomTeamListProp.RemovePlayer(playerId);
    return shown;
}

void UIRoomScreen::RemoveTeamPlayer(const Player& player) {
    if (RemovePlayer(player.UserId) && IsMasterClient()) AssignTeamListProp(_roomTeamListProp);
}

void UIRoomScreen::HandlePlayerLeftRoom(const Player& player) {
    const TeamsName team = TeamOf(player.UserId);
    RemoveTeamPlayer(player);
    if (PlayerCount() != _roomCapacity) StopCountdown();
    UpdateWaitingText();
    SetStartButtonState();
    if (IsMasterClient()) SendSystem(Chat::UIChat::SYSTEM_PLAYER_LEFT, player.NickName, team);
}

// The players the list names that are no longer in the room (the old master, gone before this
// client became master, could not publish its own leaving).
void UIRoomScreen::PruneTeams() {
    RoomTeamListProp kept;
    for (const auto& id : _roomTeamListProp.teamA)
        if (FindPlayer(id, true)) kept.teamA.push_back(id);
    for (const auto& id : _roomTeamListProp.teamB)
        if (FindPlayer(id, true)) kept.teamB.push_back(id);
    _roomTeamListProp = kept;
}

void UIRoomScreen::HandleMasterClientSwitched(const Player& newMaster) {
    if (IsMasterClient()) {
        // The room must never stay locked for want of a chat.
        ChangeRoomLockedState(false);
        PruneTeams();
        SyncPanels();
        AssignTeamListProp(_roomTeamListProp);
        _publishedOpen.reset();
        SendSystem(Chat::UIChat::SYSTEM_PLAYER_NEW_MASTER, newMaster.NickName, TeamOf(newMaster.UserId));
    }
    SetStartButtonState();
}

void UIRoomScreen::UpdateWaitingText() {
    // Back from a match before the others: the room says whom it waits for.
    if (WaitingForReturn()) {
        StopCountdown();
        _waitingText->SetText(UI::Word("txt_room_waiting-text-others"));
        return;
    }
    if (PlayerCount() == _roomCapacity && _roomCapacity > 0) {
        if (!CountdownRunning() && !WaitingForReturn() && !_starting) _routineStartGame = _routines.Start(StartGameCountDown(_timeToAutoStart));
        return;
    }
    StopCountdown();
    _waitingText->SetText(UI::WordFormat("txt_room_waiting-text-players", {std::to_string(PlayerCount()), std::to_string(_roomCapacity)}));
}

Core::Routine UIRoomScreen::StartGameCountDown(int seconds) {
    for (int n = seconds; n > 0; --n) {
        _waitingText->SetText(UI::WordFormat("txt_room_waiting-text-game-timer", {std::to_string(n)}));
        co_await Core::WaitSeconds{1.0f};
    }
    _waitingText->SetText(UI::Word("txt_room_waiting-text-game-ready"));
    _routineStartGame = 0;
    MasterSendStartGameEvent();
}

void UIRoomScreen::StopCountdown() {
    if (_routineStartGame) _routines.Stop(_routineStartGame);
    _routineStartGame = 0;
}

void UIRoomScreen::StopReturnWait() {
    if (_routinePlayersReturn) _routines.Stop(_routinePlayersReturn);
    _routinePlayersReturn = 0;
}

void UIRoomScreen::MasterSendStartGameEvent() {
    if (!IsMasterClient() || _starting) return;
    if (PlayerCount() != _roomCapacity || WaitingForReturn()) return;
    auto* network = _link.Network();
    network->Client().OpSetRoomOptions(std::nullopt, std::nullopt, 0);
    ZQEventSender::SendStartGame(*network);
}

void UIRoomScreen::OnEventReceived(const EventData& event) {
    if (event.Code != ZQEventsCode::EvtRoomChangeTeam && event.Code != ZQEventsCode::EvtRoomStartGame) return;
    // Only events whose sender the server vouches for get through (the start from the master only).
    if (!ZQEventFilter::Accept(event, CurrentRoom())) return;
    if (event.Code == ZQEventsCode::EvtRoomStartGame) return HandleStartGameEvt();
    if (!IsMasterClient()) return;
    const auto& content = event.CustomData;
    auto team = content.find(ZQEventsKeys::KeyRoomChangeTeam_TeamName);
    auto id = content.find(ZQEventsKeys::KeyRoomChangeTeam_Player);
    if (team == content.end() || !team->is_number_integer() || id == content.end() || !id->is_string()) return;
    const int wanted = team->get<int>();
    if (wanted != static_cast<int>(TeamsName::A) && wanted != static_cast<int>(TeamsName::B)) return;
    if (const Player* player = FindPlayer(id->get<std::string>(), true)) PlayerWillChangeTeam(*player, static_cast<TeamsName>(wanted));
}

void UIRoomScreen::AskedToSwitchTeam(TeamsName team) {
    const std::string me = LocalUserId();
    if (TeamPanel(team)->ContainsPlayer(me) || TeamPanel(team)->TeamIsFull()) return;
    if (auto* network = _link.Network()) ZQEventSender::SendChangeTeam(*network, static_cast<int>(team), me);
}

void UIRoomScreen::PlayerWillChangeTeam(const Player& player, TeamsName team) {
    if (!IsMasterClient()) return;
    if (TeamPlacement::TeamOf(_roomTeamListProp, player.UserId) == team) return;
    if (TeamPlacement::TeamIsFull(_roomTeamListProp, team, _roomCapacity)) return;
    RemovePlayer(player.UserId);
    AddPlayer(player, team);
    SyncPanels();
    AssignTeamListProp(_roomTeamListProp);
}

void UIRoomScreen::HandleStartGameEvt() {
    if (_starting) return;
    if (PlayerCount() < _roomCapacity) {
        Log::Errorf("Game won't start with {} players", PlayerCount());
        return;
    }
    _starting = true;
    // A client whose countdown lags the master's still says the match is starting.
    StopCountdown();
    _waitingText->SetText(UI::Word("txt_room_waiting-text-game-ready"));
    ChangeRoomLockedState(true);
    const int capacity = _roomCapacity;
    const RoomTeamListProp teams = _roomTeamListProp;
    SetRoomSettings();
    SetPlayerStatus(ZQPlayerProperties::STATUS_IN_GAME);
    OnDispose();
    _adverts.RemoveBanner();
    Log::Infof("Match start: {} seats, team A {}, team B {}", capacity, teams.teamA.size(), teams.teamB.size());
    if (hooks && hooks->StartMatch) hooks->StartMatch(capacity, teams);
    else Log::Warning("No online match is connected to the room's start");
}

void UIRoomScreen::SetRoomSettings() {
    if (const Room* room = CurrentRoom()) RegisterRoomSettings(*room);
}

void UIRoomScreen::RegisterRoomSettings(const Room& room) {
    const auto& props = room.CustomProperties;
    GameSetup::RegisterSettings(room.MaxPlayers, IntProperty(props, ZQRoomProperties::SETS_COUNT).value_or(1),
                                static_cast<DeckType>(IntProperty(props, ZQRoomProperties::DECK_TYPE).value_or(0) == 1),
                                static_cast<IronHandType>(IntProperty(props, ZQRoomProperties::IRON_HAND).value_or(ZQRoomProperties::IRON_HAND_WHEN_MISSING) == 1),
                                static_cast<TableType>(IntProperty(props, ZQRoomProperties::TABLE).value_or(ZQRoomProperties::TABLE_WHEN_MISSING) == 1),
                                false);
}

// Every second: the room can start again once every active player has come back to it.
Core::Routine UIRoomScreen::WaitingPlayersReturnFromGame() {
    for (;;) {
        const Room* room = CurrentRoom();
        int active = 0, inRoom = 0;
        if (room)
            for (const auto& [actor, player] : room->Players) {
                if (player.IsInactive) continue;
                ++active;
                auto it = player.CustomProperties.find(ZQPlayerProperties::STATUS);
                if (it != player.CustomProperties.end() && it->is_string() && it->get<std::string>() == ZQPlayerProperties::STATUS_IN_ROOM)
                    ++inRoom;
            }
        if (room && active > 0 && inRoom == active) break;
        co_await Core::WaitRealSeconds{LobbySettings::Current().returnCheckSeconds};
    }
    _routinePlayersReturn = 0;
    SetStartButtonState();
    UpdateWaitingText();
}

void UIRoomScreen::InitializeChat() {
    Chat::UIChat* chat = _link.Panel();
    const Room* room = CurrentRoom();
    auto* network = _link.Network();
    _chatButton->SetInteractable(false);
    _chatButton->ClearNotification();
    if (!chat || !room || !network) return;
    chat->onDispatchNewMessageNotification = [this, alive = std::weak_ptr<bool>(_alive)] {
        if (!alive.expired()) _chatButton->HandleNotificationReceived();
    };
    // The panel covers the screen: the banner steps aside while it is open.
    chat->onChatOpened = [this, alive = std::weak_ptr<bool>(_alive)] {
        if (!alive.expired()) _adverts.HideBanner();
    };
    chat->onChatClosed = [this, alive = std::weak_ptr<bool>(_alive)] {
        if (!alive.expired()) _adverts.ShowBanner();
    };
    const auto& local = network->Client().LocalPlayer();
    std::weak_ptr<bool> alive = _alive;
    chat->SetupAndInit(room->Name, local.NickName, local.UserId, [this, alive] {
        if (!alive.expired()) HandleChatInitialized();
    });
}

void UIRoomScreen::HandleChatInitialized() {
    if (!_initialized) return;
    Chat::UIChat* chat = _link.ExistingPanel();
    if (!chat) return;
    _chatButton->SetInteractable(true);
    const auto& local = _link.Network()->Client().LocalPlayer();
    if (IsMasterClient()) SendSystem(Chat::UIChat::SYSTEM_PLAYER_CREATED, local.NickName, TeamOf(local.UserId));
    const TeamsName team = TeamOf(local.UserId);
    chat->UpdateTeam(team, false);
    _shownTeam = TeamPlacement::TeamOf(_roomTeamListProp, local.UserId);
}

void UIRoomScreen::SendSystem(const std::string& key, const std::string& nickname, TeamsName team) {
    Chat::UIChat* chat = _link.ExistingPanel();
    if (!chat || !chat->Initialized) return;
    const std::string name = Chat::PlayerText::Clean(nickname);
    chat->SendSystemMessage({name, UI::WordFormat(key, {name}), team, false});
}

void UIRoomScreen::ClickChat() {
    _chatButton->ClearNotification();
    if (Chat::UIChat* chat = _link.Panel()) chat->Open();
}

void UIRoomScreen::ClickBack() {
    if (_leaving) return;
    _leaving = true;
    _adverts.RemoveBanner();
    auto* network = _link.Network();
    if (network && network->ServerControl().IsConnectedAndReady() && network->RoomControl().InRoom()) {
        std::weak_ptr<bool> alive = _alive;
        network->RoomControl().LeaveRoom(false, [this, alive](bool) {
            if (!alive.expired()) LeftRoom(true);
        });
        return;
    }
    // Out of the room because the connection went: no promotion on top of that news.
    LeftRoom(false);
}

void UIRoomScreen::LeftRoom(bool showAdvert) {
    if (Chat::UIChat* chat = _link.ExistingPanel()) chat->Dispose();
    // Shown before the lobby opens, so the lobby waits for it to close before loading its own.
    if (showAdvert) ScreenAdverts::ShowInterstitial();
    if (onBackToLobby) return onBackToLobby();
    UI::UIController::Main().ChangeScene(UI::UIScreen::MULTIPLAYER_LOBBY, nullptr);
}

void UIRoomScreen::HandleDisconnection(DisconnectCause cause) {
    Log::Infof("Room disconnected: {}", Norvane::Multiplayer::ToString(cause));
    if (_leaving) return;
    // Inactivity only when the server said so; a server that went away, or went quiet, lost the line.
    const char* body = cause == DisconnectCause::ServerTimeout ? "txt_multiplayer_message_error_inactivity" : "txt_multiplayer_message_error_lost";
    if (auto* popup = UI::UIGenericPopupMessage::Instance())
        popup->Show(UI::Word("txt_multiplayer_message_error"), UI::Word(body),
                    [this, alive = std::weak_ptr<bool>(_alive)] {
                        if (!alive.expired()) ClickBack();
                    });
}

void UIRoomScreen::Unsubscribe() {
    if (!_subscribed) return;
    if (_link.Network() == _subscribed) {
        if (auto* room = &_subscribed->RoomControl()) {
            room->onRoomPropertiesUpdated.Remove(_propsSub);
            room->onPlayerEnteredRoom.Remove(_enteredSub);
            room->onPlayerLeftRoom.Remove(_leftSub);
            room->onMasterSwitched.Remove(_masterSub);
            room->onEventCallback.Remove(_eventSub);
            room->onRoomPropertiesRefused.Remove(_refusedSub);
        }
        _subscribed->ServerControl().onDisconnectResultHandler.Remove(_disconnectSub);
    }
    _subscribed = nullptr;
    _propsSub = _enteredSub = _leftSub = _masterSub = _eventSub = _disconnectSub = _refusedSub = 0;
}

// Team B's panel follows team A's, whatever the room's size.
void UIRoomScreen::Update(float dt) {
    _teamB->position.y = _teamA->position.y + _teamA->size.y + 40;
    UIScreenBase::Update(dt);
}

void UIRoomScreen::OnDispose() {
    if (!_initialized) return;
    _adverts.Cancel();
    StopReturnWait();
    StopCountdown();
    UIScreenBase::OnDispose();
    _teamA->Dispose();
    _teamB->Dispose();
    _roomTeamListProp = {};
    Unsubscribe();
    if (Chat::UIChat* chat = _link.ExistingPanel()) {
        chat->onDispatchNewMessageNotification = nullptr;
        chat->onChatOpened = chat->onChatClosed = nullptr;
    }
}

}  // namespace ZQ::Lobby
