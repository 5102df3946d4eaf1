/*
 * Runs the waiting room between joining a room and playing its match. OnInitialize subscribes to
 * the network controller, restores or reads the team list and opens the chat; after that, room
 * properties, joins, departures and master switches drive the panels, the waiting text and the
 * host's buttons. Teams are published by the room's master, so a click on a team or a host's tool
 * only sends a request, and the screen changes when the new property arrives. If this client is
 * the master of a room the server does not hold, a RoomMaster runs here too. The start event hands
 * the seats and teams to the match hooks, after OnDispose has taken down the room's subscriptions
 * and routines.
 */
#include "lobby/ui_room_screen.h"

#include <algorithm>

#include "chat/panel/player_text.h"
#include "chat/panel/ui_chat.h"
#include "chat/panel/ui_player_menu.h"
#include "core/json_record.h"
#include "core/log.h"
#include "engine/game_setup.h"
#include "lobby/lobby_look.h"
#include "lobby/lobby_settings.h"
#include "lobby/room_config.h"
#include "online/room/room_master.h"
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
#include "online/messages/zq_room_requests.h"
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
using ZQ::Multiplayer::RoomMaster;
using ZQ::Multiplayer::TeamPlacement;
using ZQ::Multiplayer::Messages::ZQ_RoomHostActionRequest;
using ZQ::Multiplayer::Messages::ZQRoomHostActions;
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

// The nodes are built once and stay hidden; whatever belongs to one stay in a room is set in
// OnInitialize, so the same screen can be opened again.
UIRoomScreen::UIRoomScreen(Chat::OnlineLink link) : UIScreenBase("Room", UI::UIScreen::MULTIPLAYER_ROOM), _link(std::move(link)) {
    Stretch();
    Build();
    visible = false;
}

// The alive mark goes first, so a chat or network callback that still holds a weak pointer to it
// finds it expired and leaves this object alone.
UIRoomScreen::~UIRoomScreen() {
    _alive.reset();
    Unsubscribe();
    if (Platform::App* app = Platform::App::Current()) {
        app->Input().Forget(_chatButton);
        app->Input().Forget(_startButton);
        app->Input().Forget(_lockButton);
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
    // The title shows the room's name, which is data from the network, so markup in it is not
    // interpreted.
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
    // Team B's 800 is only a starting place: Update sets it again from team A's actual height.
    for (auto [panel, y] : {std::pair{_teamA, 270.0f}, std::pair{_teamB, 800.0f}}) {
        panel->SetAnchors({0.5f, 0}, {0.5f, 0});
        panel->pivot = {0.5f, 0};
        panel->position = {0, y};
        panel->onClickJoinTeam = [this](TeamsName team) { AskedToSwitchTeam(team); };
        panel->onClickPlayer = [this](const std::string& userId) { OpenPlayerMenu(userId); };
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
    _startButton->OnClick.Add([this] { ClickStart(); });
    // The host's lock: the room takes nobody new while it is on.
    _lockButton = Style::AddButton(this, "Lock", Style::ButtonRole::Neutral, {240, 90});
    _lockButton->SetAnchors({1, 0}, {1, 0});
    _lockButton->pivot = {1, 0};
    _lockButton->position = {-30, 50};
    _lockButton->Label()->fontSize = 34;
    _lockButton->visible = false;
    _lockButton->OnClick.Add([this] { ClickLock(); });
    auto* backKey = Add<UI::BackbleObject>();
    backKey->OnReturn.Add([this] { ClickBack(); });
    _playerMenu = Add<Chat::UIPlayerMenu>();
    // The amount passed in is ignored because LayOutBottom asks the adverts for the current space
    // itself.
    _adverts.onBannerSpace = [this](float) { LayOutBottom(); };
}

// Null without a network or outside a room, so each caller checks. The room belongs to the network
// client and is fetched anew for each use rather than kept by the screen.
const Room* UIRoomScreen::CurrentRoom() const {
    auto* network = _link.Network();
    return network ? network->Client().CurrentRoom() : nullptr;
}

bool UIRoomScreen::IsMasterClient() const {
    const Room* room = CurrentRoom();
    if (!room) return false;
    // The master flag is read from the room's own entry for this player, found by actor number. A
    // room was found, so there is a network and it needs no second check.
    const Player* me = room->GetPlayer(_link.Network()->Client().LocalPlayer().ActorNumber);
    return me && me->IsMasterClient;
}

std::string UIRoomScreen::LocalUserId() const {
    auto* network = _link.Network();
    return network ? network->Client().LocalPlayer().UserId : std::string();
}

// The room's players are keyed by actor number, so a user id needs a walk through them. An empty
// id matches nobody, and activeOnly passes over players who dropped out but are still listed.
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

// A player without a team counts as B, which suits chat lines that need some team. Code that must
// tell "unplaced" from "team B" asks TeamPlacement::TeamOf directly and gets an empty optional.
TeamsName UIRoomScreen::TeamOf(const std::string& userId) const {
    return TeamPlacement::TeamOf(_roomTeamListProp, userId).value_or(TeamsName::B) == TeamsName::A ? TeamsName::A : TeamsName::B;
}

void UIRoomScreen::OnInitialize() {
    UIScreenBase::OnInitialize();
    auto* network = _link.Network();
    const Room* room = CurrentRoom();
    _starting = _leaving = false;
    // Forgetting the team last shown makes the first list of this stay count as a first placing in
    // the chat, not as a change of team.
    _shownTeam.reset();
    refusedWrites = 0;
    _timeToAutoStart = LobbySettings::Current().timeToAutoStart;
    if (!network || !room) {
        Log::Error("The room screen opened outside a room");
        return;
    }
    // Opening the screen again without a dispose in between would otherwise leave the old handlers
    // in place and run each of them twice.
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
    _removedSub = control.onRemovedFromRoom.Add([this] { HandleRemovedFromRoom(); });
    _disconnectSub = network->ServerControl().onDisconnectResultHandler.Add([this](DisconnectCause c) { HandleDisconnection(c); });

    _roomTeamListProp = {};
    _teamA->localPlayerId = _teamB->localPlayerId = LocalUserId();
    _title->SetText(Chat::PlayerText::Clean(room->Name));
    _roomCapacity = room->MaxPlayers;
    // Each team gets half the seats: a room for 6 gives 3 to A and 3 to B.
    _teamB->TeamCapacity(_roomCapacity / 2);
    _teamA->TeamCapacity(_roomCapacity / 2);
    isReturningFromGame = false;

    // A value here means the player comes back from a match; an empty optional means an ordinary
    // entry into the room.
    auto finished = hooks && hooks->FinishedMatchTeams ? hooks->FinishedMatchTeams() : std::nullopt;
    if (finished) {
        // Back from a match: the match's teams, without the players who did not come back, until
        // the master publishes them.
        RoomTeamListProp kept;
        for (const auto& id : finished->teamA)
            if (FindPlayer(id, true)) kept.teamA.push_back(id);
        for (const auto& id : finished->teamB)
            if (FindPlayer(id, true)) kept.teamB.push_back(id);
        _roomTeamListProp = kept;
        SyncPanels();
        // A wait left from an earlier opening is stopped first, so that only one routine watches
        // for the returning players.
        StopReturnWait();
        _routinePlayersReturn = _routines.Start(WaitingPlayersReturnFromGame());
        isReturningFromGame = true;
        // The match is disposed of only now, after its teams have been read into the local copy.
        if (hooks->DisposeMatch) hooks->DisposeMatch();
    }
    SetPlayerStatus(ZQPlayerProperties::STATUS_IN_ROOM);
    // A room held by the server gets no RoomMaster here, even if this player is flagged as its
    // master. The role is given the match's full teams, while the panels drew only the players
    // already back.
    if (IsMasterClient() && !room->HeldByServer()) {
        TakeMasterRole(finished, finished.has_value());
    } else if (room->CustomProperties.contains(ZQRoomProperties::TEAMS_LIST)) {
        // A newcomer draws the teams as they stand; the master's next publication follows.
        Properties teams = Properties::object();
        teams[ZQRoomProperties::TEAMS_LIST] = room->CustomProperties[ZQRoomProperties::TEAMS_LIST];
        // The stored list goes through the same handler as a live update, so parsing, panels and
        // chat team are dealt with in one place. Only the team key is passed on, so the host and
        // lock branch does not run.
        HandleRoomPropUpdated(teams);
    }
    // The start event is listened for only once the teams are in place, because HandleStartGameEvt
    // judges by them whether the seats are filled.
    _eventSub = control.onEventCallback.Add([this](const EventData& e) { OnEventReceived(e); });
    SetStartButtonState();
    UpdateWaitingText();
    InitializeChat();
    _adverts.Load();
}

// This client is the master of a room its players deal: the room's master logic runs here.
void UIRoomScreen::TakeMasterRole(const std::optional<RoomTeamListProp>& teams, bool waitForReturn) {
    auto* network = _link.Network();
    if (!network) return;
    const auto& settings = LobbySettings::Current();
    // The new object replaces any earlier one. Its line listener is set before Start, so a system
    // line sent while starting already has somewhere to go.
    _master = std::make_unique<RoomMaster>(*network, RoomMaster::Timing{settings.timeToAutoStart, settings.returnCheckSeconds});
    _master->onSystemLine = [this](const std::string& key, const std::vector<std::string>& args, TeamsName team) { SendSystem(key, args, team); };
    _master->Start(teams, waitForReturn);
}

void UIRoomScreen::LayOutBottom() {
    // Positions count up from the bottom edge as negatives: with a banner of 150, the chat button
    // sits at -230 and the start button at -220.
    _chatButton->position.y = -CHAT_BOTTOM - _adverts.BannerSpace();
    _startButton->position.y = -START_BOTTOM - _adverts.BannerSpace();
}

// The host's start: the room's at once when every seat is taken, else with bots in the free seats.
void UIRoomScreen::SetStartButtonState() {
    const bool host = IsHost();
    _startButton->visible = host;
    // Only active players fill the room: 3 of 4 seats gives the label for a start with bots, 4 of
    // 4 the plain one. A capacity of 0, before any room was read, is never full.
    const bool full = PlayerCount() == _roomCapacity && _roomCapacity > 0;
    _startButton->interactable = host && PlayerCount() > 0 && !WaitingForReturn() && !_starting;
    const char* label = full ? "txt_room_start" : "txt_room_start-bots";
    // This method runs on each join, departure and team update, so the label is localized again
    // only when it really changes.
    if (_startLabel != label) {
        _startLabel = label;
        UI::Localize(_startButton->Label(), label);
    }
    _lockButton->visible = host && !_starting;
    const char* lockLabel = RoomLocked() ? "txt_room_unlock" : "txt_room_lock";
    if (_lockLabel != lockLabel) {
        _lockLabel = lockLabel;
        UI::Localize(_lockButton->Label(), lockLabel);
    }
    // The panels learn the host here because each handler that can see the host change ends in
    // this method.
    _teamA->hostId = _teamB->hostId = HostId();
}

bool UIRoomScreen::RoomLocked() const {
    const Room* room = CurrentRoom();
    if (!room) return false;
    auto it = room->CustomProperties.find(ZQRoomProperties::Room_Locked_State);
    // A missing property, or one that is not an integer, counts as unlocked.
    return it != room->CustomProperties.end() && it->is_number_integer() && it->get<int>() == static_cast<int>(RoomStatus::Locked);
}

void UIRoomScreen::ClickLock() {
    if (!IsHost()) return;
    // Asks for the opposite of the state the room shows now. The label turns only when the changed
    // property comes back through HandleRoomPropUpdated.
    AskHost(ZQ::Multiplayer::Messages::HostActionOf(ZQRoomHostActions::LOCK, "", "", !RoomLocked()));
}

// What this player may do about another: the host's tools first, then mute and report.
void UIRoomScreen::OpenPlayerMenu(const std::string& userId) {
    // Inactive players are accepted too, so someone who dropped out but is still listed can be
    // muted or reported. The player's own id opens nothing.
    const Player* player = FindPlayer(userId, false);
    const Room* room = CurrentRoom();
    if (!player || !room || userId == LocalUserId()) return;
    using ZQ::Multiplayer::Messages::HostActionOf;
    std::vector<Chat::PlayerMenuEntry> entries;
    if (IsHost()) {
        // Empty for a player the master has not placed yet; such a player is offered neither a
        // move nor a swap.
        const auto team = TeamPlacement::TeamOf(_roomTeamListProp, userId);
        const TeamsName other = team == TeamsName::A ? TeamsName::B : TeamsName::A;
        // A move needs a free seat on the other side. With 4 seats, two in A and one in B, a
        // player of A can be moved but the one in B cannot; a swap remains possible, since it
        // needs no free seat.
        if (team && !TeamPlacement::TeamIsFull(_roomTeamListProp, other, _roomCapacity))
            entries.push_back({UI::Word("txt_player_menu_move"), [this, userId] { AskHost(HostActionOf(ZQRoomHostActions::MOVE, userId)); }});
        if (team)
            for (const auto& id : other == TeamsName::A ? _roomTeamListProp.teamA : _roomTeamListProp.teamB)
                if (const Player* mate = FindPlayer(id, true))
                    entries.push_back({UI::WordFormat("txt_player_menu_swap", {Chat::PlayerText::Clean(mate->NickName, 20, 64)}),
                                       [this, userId, id] { AskHost(HostActionOf(ZQRoomHostActions::SWAP, userId, id)); }});
        entries.push_back({UI::Word("txt_player_menu_host"), [this, userId] { AskHost(HostActionOf(ZQRoomHostActions::HAND_ON, userId)); }});
        entries.push_back({UI::Word("txt_player_menu_remove"), [this, userId] { AskHost(HostActionOf(ZQRoomHostActions::REMOVE, userId)); }, true});
    }
    // These entries come for everyone, host or not, and stand after the host's tools.
    auto more = Chat::MuteAndReportEntries(userId, room->Name, [this] { return _link.Chat(); }, [this] { RedrawChatLines(); });
    entries.insert(entries.end(), more.begin(), more.end());
    _playerMenu->Open(player->NickName, std::move(entries));
}

// A mute hides a player's lines already shown as well as those to come.
void UIRoomScreen::RedrawChatLines() {
    if (Chat::UIChat* chat = _link.ExistingPanel()) chat->Refilter();
}

// The published host property wins when it is a non-empty string. Otherwise the master stands in,
// except in a room held by the server, which has no host until the property names one.
std::string UIRoomScreen::HostId() const {
    const Room* room = CurrentRoom();
    if (!room) return {};
    auto it = room->CustomProperties.find(ZQRoomProperties::HOST_PLAYER);
    if (it != room->CustomProperties.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
    // Before the master has said so, a master player is the host of the room it deals.
    if (room->HeldByServer()) return {};
    const Player* master = room->GetPlayer(room->MasterClientId);
    return master ? master->UserId : std::string();
}

bool UIRoomScreen::IsHost() const {
    const std::string me = LocalUserId();
    // HostId may be empty as well, so without the first test a client that has no user id would
    // pass for the host of a room that has no host.
    return !me.empty() && HostId() == me;
}

// Returns whether the request was sent, and false without a network. Nothing on the screen changes
// here; the answer comes as a room property or an event.
bool UIRoomScreen::AskHost(const ZQ_RoomHostActionRequest& action) {
    auto* network = _link.Network();
    return network && ZQEventSender::Send(*network, ZQEventsCode::EvtRoomHostAction, action);
}

void UIRoomScreen::ClickStart() {
    if (!IsHost() || _starting) return;
    // The start flag stays as it is: it is set when the start event arrives, in
    // HandleStartGameEvt, for the host as for the others.
    AskHost(ZQ::Multiplayer::Messages::HostActionOf(ZQRoomHostActions::START));
}

void UIRoomScreen::SetPlayerStatus(const std::string& text) {
    auto* network = _link.Network();
    if (!network) return;
    Properties changes = Properties::object();
    changes[ZQPlayerProperties::STATUS] = text;
    network->Client().SetLocalPlayerCustomProperties(changes);
}

void UIRoomScreen::ChangeRoomLockedState(bool locked) {
    // This writes the property directly, so it is kept to the master; the host's lock button goes
    // through a request instead. Being master also implies a network, which is why the link is
    // used unchecked below.
    if (!IsMasterClient()) return;
    Properties changes = Properties::object();
    changes[ZQRoomProperties::Room_Locked_State] = static_cast<int>(locked ? RoomStatus::Locked : RoomStatus::Unlocked);
    _link.Network()->Client().OpSetRoomProperties(changes);
}

// The master places every newcomer and publishes; every screen draws what it publishes.
void UIRoomScreen::HandlePlayerEnteredRoom(const Player&) {
    // The newcomer counts in the text and the start button at once, though the panels show them
    // only after the next team list.
    UpdateWaitingText();
    SetStartButtonState();
}

void UIRoomScreen::HandleRoomPropUpdated(const Properties& changed) {
    if (!changed.is_object()) return;
    // Host and lock affect only the buttons and the listener, and they are handled before the team
    // key because an update without teams returns just below.
    if (changed.contains(ZQRoomProperties::HOST_PLAYER) || changed.contains(ZQRoomProperties::Room_Locked_State)) {
        SetStartButtonState();
        if (onHostChanged) onHostChanged();
    }
    auto it = changed.find(ZQRoomProperties::TEAMS_LIST);
    if (it == changed.end() || !it->is_string()) return;
    auto list = Core::FromJson<RoomTeamListProp>(it->get<std::string>(), "team list");
    // A list that cannot be parsed is dropped and the teams shown so far stay.
    if (!list) return;
    _roomTeamListProp = *list;
    SyncPanels();
    // The chat follows the local player's team once the master has moved it.
    const std::string me = LocalUserId();
    if (auto team = TeamPlacement::TeamOf(_roomTeamListProp, me)) {
        Chat::UIChat* chat = _link.ExistingPanel();
        // True is passed only for a real change: a first list with A passes false, a later one
        // with B passes true, and B once more passes false. Without a chat panel the team is still
        // remembered.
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
        // A panel that already shows the right players in the right order is left untouched;
        // otherwise it is emptied and filled again, which is what keeps the list's order.
        if (panel->PlayerIds() == wanted) continue;
        for (const auto& id : panel->PlayerIds()) panel->RemovePlayer(id);
        // The lookup cannot come back empty here, since wanted holds only ids that the same lookup
        // found a moment ago.
        for (const auto& id : wanted) panel->AddPlayer(*FindPlayer(id, false));
    }
}

bool UIRoomScreen::RemovePlayer(const std::string& playerId) {
    // A player sits in one team at most, so team B's panel is tried only when A's did not have
    // them. The list is cleaned as well, or the seat would still count as taken.
    bool shown = _teamA->RemovePlayer(playerId) || _teamB->RemovePlayer(playerId);
    _roomTeamListProp.RemovePlayer(playerId);
    return shown;
}

// Everyone stops showing a player who left at once; the master publishes the teams without it.
void UIRoomScreen::HandlePlayerLeftRoom(const Player& player) {
    RemovePlayer(player.UserId);
    if (PlayerCount() != _roomCapacity) StopCountdown();
    UpdateWaitingText();
    SetStartButtonState();
}

void UIRoomScreen::HandleMasterClientSwitched(const Player& newMaster) {
    const Room* room = CurrentRoom();
    // In a room the server holds, a master switch gives this client no role, and a RoomMaster
    // still running here is dropped in the other branch. The same happens when another player
    // takes over, so that only one client acts as master.
    if (IsMasterClient() && room && !room->HeldByServer()) {
        // The new master keeps the teams as they stand (without whoever left) and unlocks the room,
        // which must never stay locked for want of a chat.
        if (!_master) TakeMasterRole(_roomTeamListProp, false);
        SendSystem(Chat::UIChat::SYSTEM_PLAYER_NEW_MASTER, {newMaster.NickName}, TeamOf(newMaster.UserId));
    } else {
        _master.reset();
    }
    SetStartButtonState();
    if (onHostChanged) onHostChanged();
}

// The room's master took this player out: the lobby again, with a word of why.
void UIRoomScreen::HandleRemovedFromRoom() {
    if (_leaving) return;
    // Set before anything else, so that a disconnection or a back press arriving now does not
    // start a second exit. No leave request is sent either, because the player is already out of
    // the room.
    _leaving = true;
    _adverts.RemoveBanner();
    if (auto* popup = UI::UIGenericPopupMessage::Instance())
        popup->Show(UI::Word("txt_room_removed_title"), UI::Word("txt_room_removed"), std::function<void()>());
    LeftRoom(false);
}

void UIRoomScreen::UpdateWaitingText() {
    // Back from a match before the others: the room says whom it waits for.
    if (WaitingForReturn()) {
        StopCountdown();
        _waitingText->SetText(UI::Word("txt_room_waiting-text-others"));
        return;
    }
    if (PlayerCount() == _roomCapacity && _roomCapacity > 0) {
        // Updates that arrive during the count do not start it again, and once the match is
        // starting the text is left as it is.
        if (!CountdownRunning() && !WaitingForReturn() && !_starting) _routineStartGame = _routines.Start(StartGameCountDown(_timeToAutoStart));
        return;
    }
    StopCountdown();
    _waitingText->SetText(UI::WordFormat("txt_room_waiting-text-players", {std::to_string(PlayerCount()), std::to_string(_roomCapacity)}));
}

Core::Routine UIRoomScreen::StartGameCountDown(int seconds) {
    // With 3 seconds the text shows 3, 2 and 1 for a second each, then the ready line. With 0 it
    // goes straight to the ready line.
    for (int n = seconds; n > 0; --n) {
        _waitingText->SetText(UI::WordFormat("txt_room_waiting-text-game-timer", {std::to_string(n)}));
        co_await Core::WaitSeconds{1.0f};
    }
    // The master's own count sends the start; every screen only says it is coming.
    _waitingText->SetText(UI::Word("txt_room_waiting-text-game-ready"));
    _routineStartGame = 0;
}

void UIRoomScreen::StopCountdown() {
    // An id of 0 means no countdown, so this may be called at any time and more than once.
    if (_routineStartGame) _routines.Stop(_routineStartGame);
    _routineStartGame = 0;
}

void UIRoomScreen::StopReturnWait() {
    if (_routinePlayersReturn) _routines.Stop(_routinePlayersReturn);
    _routinePlayersReturn = 0;
}

void UIRoomScreen::MasterSendStartGameEvent() {
    // Without a RoomMaster here, as in a room held by the server, there is nothing to send the
    // start with and the call does nothing.
    if (!IsMasterClient() || _starting || !_master) return;
    _master->SendStart();
}

void UIRoomScreen::OnEventReceived(const EventData& event) {
    if (event.Code != ZQEventsCode::EvtRoomStartGame) return;
    // Only a start whose sender the server vouches for as the master gets through.
    if (!ZQEventFilter::Accept(event, CurrentRoom())) return;
    HandleStartGameEvt();
}

void UIRoomScreen::AskedToSwitchTeam(TeamsName team) {
    const std::string me = LocalUserId();
    // Clicks on the player's own team or on a full one are dropped without a request. Otherwise
    // the panels wait for the master's new list rather than moving the player here.
    if (TeamPanel(team)->ContainsPlayer(me) || TeamPanel(team)->TeamIsFull()) return;
    if (auto* network = _link.Network()) ZQEventSender::SendChangeTeam(*network, static_cast<int>(team), me);
}

void UIRoomScreen::HandleStartGameEvt() {
    if (_starting) return;
    // Every seat must have its player, or a bot the host asked for.
    if (PlayerCount() < _roomCapacity && _roomTeamListProp.TotalPlayers() < _roomCapacity) {
        Log::Errorf("Game won't start with {} players", PlayerCount());
        return;
    }
    _starting = true;
    // A client whose countdown lags the master's still says the match is starting.
    StopCountdown();
    _waitingText->SetText(UI::Word("txt_room_waiting-text-game-ready"));
    _master.reset();
    // Copied before OnDispose, which empties the team list; the match would otherwise start with
    // no teams.
    const int capacity = _roomCapacity;
    const RoomTeamListProp teams = _roomTeamListProp;
    SetRoomSettings();
    SetPlayerStatus(ZQPlayerProperties::STATUS_IN_GAME);
    // The room's handlers and routines are gone before the match begins, so room events during
    // play no longer reach this screen. The player does not leave the network room here.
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
    // Missing properties fall back to defaults: one set, deck type 0, and the named constants for
    // iron hand and table. Comparing with 1 also keeps odd numbers out of the enums: a deck type
    // of 2 becomes 0, just like a missing one.
    GameSetup::RegisterSettings(room.MaxPlayers, IntProperty(props, ZQRoomProperties::SETS_COUNT).value_or(1),
                                static_cast<DeckType>(IntProperty(props, ZQRoomProperties::DECK_TYPE).value_or(0) == 1),
                                static_cast<IronHandType>(IntProperty(props, ZQRoomProperties::IRON_HAND).value_or(ZQRoomProperties::IRON_HAND_WHEN_MISSING) == 1),
                                static_cast<TableType>(IntProperty(props, ZQRoomProperties::TABLE).value_or(ZQRoomProperties::TABLE_WHEN_MISSING) == 1),
                                false);
}

// Every second: the room can start again once every active player has come back to it.
Core::Routine UIRoomScreen::WaitingPlayersReturnFromGame() {
    for (;;) {
        // The check comes before the first wait, so a room where everyone is already back is
        // released without delay. While there is no room the routine keeps waiting.
        const Room* room = CurrentRoom();
        if (room && RoomMaster::EveryoneBack(*room)) break;
        co_await Core::WaitRealSeconds{LobbySettings::Current().returnCheckSeconds};
    }
    // Cleared first, so that the button and the text below are worked out with the wait already
    // over.
    _routinePlayersReturn = 0;
    SetStartButtonState();
    UpdateWaitingText();
}

void UIRoomScreen::InitializeChat() {
    Chat::UIChat* chat = _link.Panel();
    const Room* room = CurrentRoom();
    auto* network = _link.Network();
    // The chat button stays off until HandleChatInitialized turns it on, so it also stays off when
    // there is no panel, room or network.
    _chatButton->SetInteractable(false);
    _chatButton->ClearNotification();
    if (!chat || !room || !network) return;
    // The chat panel is not owned by this screen, so its callbacks check the alive mark before
    // they touch the banner or the button.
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
    // The alive mark only tells that the object exists. The chat can also become ready after the
    // screen was disposed but not destroyed, and then nothing may be set up.
    if (!_initialized) return;
    Chat::UIChat* chat = _link.ExistingPanel();
    if (!chat) return;
    _chatButton->SetInteractable(true);
    const auto& local = _link.Network()->Client().LocalPlayer();
    if (IsMasterClient()) SendSystem(Chat::UIChat::SYSTEM_PLAYER_CREATED, {local.NickName}, TeamOf(local.UserId));
    const TeamsName team = TeamOf(local.UserId);
    chat->UpdateTeam(team, false);
    // The optional is kept here, unlike the B that TeamOf gives an unplaced player: it stays empty
    // until the master places them, so that first placing is not shown as a change.
    _shownTeam = TeamPlacement::TeamOf(_roomTeamListProp, local.UserId);
}

void UIRoomScreen::SendSystem(const std::string& key, const std::vector<std::string>& args, TeamsName team) {
    Chat::UIChat* chat = _link.ExistingPanel();
    // A line sent before the chat is ready is dropped, not kept for later.
    if (!chat || !chat->Initialized) return;
    chat->SendSystemLine(key, args, team);
}

void UIRoomScreen::ClickChat() {
    _chatButton->ClearNotification();
    if (Chat::UIChat* chat = _link.Panel()) chat->Open();
}

void UIRoomScreen::ClickBack() {
    // Leaving waits for the network's answer, and a second tap or the back key in the meantime
    // must not send another request. The flag also keeps HandleDisconnection from showing its
    // message during a wanted exit.
    if (_leaving) return;
    _leaving = true;
    _adverts.RemoveBanner();
    auto* network = _link.Network();
    if (network && network->ServerControl().IsConnectedAndReady() && network->RoomControl().InRoom()) {
        std::weak_ptr<bool> alive = _alive;
        // The result is ignored: the player goes back to the lobby whether or not the room
        // confirmed the exit.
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
    // The player leaves only on answering the message. ClickBack then finds the connection gone
    // and returns to the lobby without a leave request or an advert.
    if (auto* popup = UI::UIGenericPopupMessage::Instance())
        popup->Show(UI::Word("txt_multiplayer_message_error"), UI::Word(body),
                    [this, alive = std::weak_ptr<bool>(_alive)] {
                        if (!alive.expired()) ClickBack();
                    });
}

void UIRoomScreen::Unsubscribe() {
    if (!_subscribed) return;
    // If the link now gives another controller, or none, the old one may no longer exist. It is
    // then only compared by address and forgotten, without touching its handlers.
    if (_link.Network() == _subscribed) {
        if (auto* room = &_subscribed->RoomControl()) {
            room->onRoomPropertiesUpdated.Remove(_propsSub);
            room->onPlayerEnteredRoom.Remove(_enteredSub);
            room->onPlayerLeftRoom.Remove(_leftSub);
            room->onMasterSwitched.Remove(_masterSub);
            room->onEventCallback.Remove(_eventSub);
            room->onRoomPropertiesRefused.Remove(_refusedSub);
            room->onRemovedFromRoom.Remove(_removedSub);
        }
        _subscribed->ServerControl().onDisconnectResultHandler.Remove(_disconnectSub);
    }
    // With the pointer and ids cleared, a second call, such as the destructor's after OnDispose,
    // returns at once.
    _subscribed = nullptr;
    _propsSub = _enteredSub = _leftSub = _masterSub = _eventSub = _disconnectSub = _refusedSub = _removedSub = 0;
}

// Team B's panel follows team A's, whatever the room's size.
void UIRoomScreen::Update(float dt) {
    // Worked out each frame because team A's height can vary: at y 270 and 490 high, team B starts
    // at 800.
    _teamB->position.y = _teamA->position.y + _teamA->size.y + 40;
    UIScreenBase::Update(dt);
}

void UIRoomScreen::OnDispose() {
    // The start of a match disposes of the screen itself, so a later dispose may find it already
    // done and must change nothing.
    if (!_initialized) return;
    _adverts.Cancel();
    _master.reset();
    StopReturnWait();
    StopCountdown();
    UIScreenBase::OnDispose();
    _teamA->Dispose();
    _teamB->Dispose();
    _roomTeamListProp = {};
    Unsubscribe();
    if (Chat::UIChat* chat = _link.ExistingPanel()) {
        // The panel may live on after this screen closes, so its callbacks into it are taken off.
        chat->onDispatchNewMessageNotification = nullptr;
        chat->onChatOpened = chat->onChatClosed = nullptr;
    }
}

}  // namespace ZQ::Lobby
