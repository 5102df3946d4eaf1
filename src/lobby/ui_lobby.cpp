/*
 * Runs the online lobby from connecting to the server to entering a room or going back to the
 * menu. Build makes the widgets once, OnInitialize starts a visit, and OnDispose ends it. A visit
 * connects with retries if it has to, joins the lobby by name, then passes room lists and
 * statistics to the room list widget. Listed rooms, the create form and quick play each send a
 * request whose answer goes to Entered, or is read from the service's error code a frame later.
 * The network controller belongs to the link and may go before this screen does, so its pointer is
 * compared with the link's before anything is unsubscribed.
 */
#include "lobby/ui_lobby.h"

#include <algorithm>
#include <ctime>

#include "ads/global_debug.h"
#include "app/global.h"
#include "chat/panel/ui_chat.h"
#include "core/log.h"
#include "core/random.h"
#include "engine/game_setup.h"
#include "lobby/lobby_look.h"
#include "lobby/lobby_settings.h"
#include "lobby/match_in_progress.h"
#include "lobby/room_checks.h"
#include "lobby/ui_room_screen.h"
#include "net/controller/lobby_control.h"
#include "net/controller/matchmaking_control.h"
#include "net/controller/network_controller.h"
#include "net/controller/server_control.h"
#include "online/messages/zq_player_properties.h"
#include "online/messages/zq_room_properties.h"
#include "platform/app.h"
#include "platform/ui_image.h"
#include "ui/analytics_sink.h"
#include "ui/backble_object.h"
#include "ui/scene_loader.h"
#include "ui/ui_controller.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_generic_popup_message.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Lobby {

using namespace Platform;
using Core::Log;
using Norvane::Multiplayer::DisconnectCause;
using Norvane::Multiplayer::Properties;
using Norvane::Multiplayer::Room;
using ZQ::Multiplayer::Messages::RoomTeamListProp;
using ZQ::Multiplayer::Messages::ZQPlayerProperties;
using ZQ::Multiplayer::Messages::ZQRoomProperties;
namespace Style = UI::Style;

namespace {

// The instance can be null, so callers test it before use.
UI::UIGenericPopupMessage* Popup() { return UI::UIGenericPopupMessage::Instance(); }

std::string FormName() { return ToString(GameSetup::GameMode); }

// localtime_r fills the caller's own tm, where localtime would hand back a buffer shared by the
// whole process.
std::tm LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

// The list runs from under the search bar down to the buttons, which keep their margin over the
// bottom edge (or over the banner, when one shows).
// The account's line sits between the lobby's name and the list.
constexpr float ACCOUNT_TOP = 165;
constexpr float LIST_TOP = 260;
// The buttons are 150 high and end 70 above the bottom edge, so their tops are at 220; a list
// ending at 260 leaves a gap of 40 over them.
constexpr float LIST_BOTTOM = 260;
constexpr float BUTTONS_BOTTOM = 70;

// The pivot equals the anchor, so the position is the distance between the same corner or edge of
// button and parent. Anchor {1, 0} with position {-30, 40} puts the right side 30 in from the
// parent's right and the top 40 below its top.
UIButton* AddBarButton(UINode* parent, const std::string& name, Style::ButtonRole role, Vec2 size, Vec2 anchor, Vec2 position) {
    auto* b = Style::AddButton(parent, name, role, size);
    b->SetAnchors(anchor, anchor);
    b->pivot = anchor;
    b->position = position;
    return b;
}

}  // namespace

// Each count picks its own word form before both go into the joint sentence. Only exactly 1 takes
// the singular: 1 player and 3 rooms use the "player" and "rooms" texts, and 0 takes the plural.
std::string UILobby::StatisticsText(int players, int rooms) {
    const std::string playersText =
        UI::WordFormat(players == 1 ? "txt_lobby_statistics_player" : "txt_lobby_statistics_players", {std::to_string(players)});
    const std::string roomsText = UI::WordFormat(rooms == 1 ? "txt_lobby_statistics_room" : "txt_lobby_statistics_rooms", {std::to_string(rooms)});
    return UI::WordFormat("txt_lobby_statistics", {playersText, roomsText});
}

// Handed over with both requests that can make a room, CreateRoom and JoinRandomRoom, so a created
// room and a quick play room protect the same properties.
std::vector<std::string> UILobby::MasterOnlyKeys() {
    return {ZQRoomProperties::TEAMS_LIST, ZQRoomProperties::Room_Locked_State, ZQRoomProperties::PASSWORD,
            ZQRoomProperties::BOT_LEVEL,  ZQRoomProperties::DEALT_BY,          ZQRoomProperties::HOST_PLAYER};
}

const char* UILobby::DealtBy() {
    return LobbySettings::Current().serverDealt ? ZQRoomProperties::DEALT_BY_SERVER : ZQRoomProperties::DEALT_BY_PLAYER;
}

UILobby::UILobby(Chat::OnlineLink link) : UIScreenBase("Lobby", UI::UIScreen::MULTIPLAYER_LOBBY), _link(std::move(link)) {
    Stretch();
    Build();
    visible = false;
}

UILobby::~UILobby() {
    *_alive = false;
    // Answers still under way hold a weak_ptr to this flag and test it before touching the screen;
    // letting go of it here makes them return at once.
    _alive.reset();
    // The base's destructor runs only its own dispose: the subscriptions are dropped here.
    DropSubscriptions();
    DropAccount();
}

void UILobby::Build() {
    AddFelt(this);
    AddBackButton(this, [this] { ClickBack(); });
    auto* filter = AddBarButton(this, "Filter", Style::ButtonRole::Neutral, {240, 110}, {1, 0}, {-30, 40});
    UI::Localize(filter->Label(), "txt_lobby_filters");
    filter->OnClick.Add([this] { ClickFilterButton(); });
    _lobbyNameText = Add<UIText>("LobbyName");
    _lobbyNameText->SetAnchors({0, 0}, {1, 0});
    _lobbyNameText->pivot = {0.5f, 0};
    _lobbyNameText->position = {0, 40};
    _lobbyNameText->size = {-460, 110};
    _lobbyNameText->fontSize = 54;
    _lobbyNameText->bold = true;
    _lobbyNameText->color = Style::GOLD;
    // A long lobby name ("Developer Lobby") shrinks onto its line, clear of the statistics under it.
    _lobbyNameText->wrap = false;
    UI::FitText(_lobbyNameText, 30);

    _account = std::make_unique<LobbyAccount>(this, ACCOUNT_TOP);
    _rooms = Add<LobbyRoomsWidget>(LobbySettings::Current().roomsPerPage);
    _rooms->SetAnchors({0, 0}, {1, 1});
    _rooms->pivot = {0.5f, 0};
    _rooms->position = {0, LIST_TOP};

    // Both bottom buttons are 480 wide and centred 255 to either side of the middle, which leaves
    // 30 between them.
    _quickPlayButton = AddBarButton(this, "QuickPlay", Style::ButtonRole::Confirm, {480, 150}, {0.5f, 1}, {-255, -BUTTONS_BOTTOM});
    _quickPlayButton->normalColor = Color::Rgb(0xe65100), _quickPlayButton->pressedColor = Color::Rgb(0xbf360c);
    UI::Localize(_quickPlayButton->Label(), "txt_lobby_search-room");
    _quickPlayButton->OnClick.Add([this] { ClickQuickPlayButton(); });
    _createButton = AddBarButton(this, "CreateRoom", Style::ButtonRole::Confirm, {480, 150}, {0.5f, 1}, {255, -BUTTONS_BOTTOM});
    UI::Localize(_createButton->Label(), "txt_lobby_create-room");
    _createButton->OnClick.Add([this] { ClickCreateRoomButton(); });
    // Needs the list and both buttons, so it comes after they are made. It runs again whenever the
    // banner's space changes.
    LayOutBottom();
    _adverts.onBannerSpace = [this](float) { LayOutBottom(); };

    // Before the popups': shown together, the newest panel (a popup) must come last.
    auto* backKey = Add<UI::BackbleObject>();
    backKey->OnReturn.Add([this] { ClickBack(); });
    _filters = Add<UILobbyFiltersWidget>();
    _quickPlay = Add<UIQuickPlayFilterWidget>();
    _createRoom = Add<UICreateRoomWidget>();
    // The form reads the rooms at the moment it checks a name, so it sees the current list. The
    // explicit return type matters: without it the lambda would return a copy, and the reference
    // handed on would outlive it.
    _createRoom->Inputs().listedRooms = [this]() -> const RoomMap& { return ListedRooms(); };
    _joinPrivate = Add<UIJoinPrivateRoomPopup>();
    _account->AddPopups(this);
}

// Joining, the title and the player statistics all use this name, so the count shown is that of
// the lobby joined.
std::string UILobby::LobbyName() const { return GlobalDebug::USE_DEV_LOBBY ? "Developer Lobby" : FormName(); }

void UILobby::OnInitialize() {
    UIScreenBase::OnInitialize();
    _lobbyNameText->SetText(UI::WordFormat("txt_lobby_name", {LobbyName()}));
    // The flags are reset before the network is set up, because NetworkSetupJoinLobby can leave at
    // once (no controller) or find the lobby already joined. Reset later, they would wipe out that
    // result.
    _leaving = false;
    _joinedLobby = false;
    refreshLobbyStatistics = false;
    _rooms->RefreshLobbyStatistics("");
    _errors = std::make_unique<ServiceErrors>(_link.network);
    // Remembered so that DropAccount can tell whether the controller the account was bound to is
    // still the link's.
    _accountNetwork = Network();
    _account->Bind(_accountNetwork ? &_accountNetwork->AccountControl() : nullptr, FormName());
    NetworkSetupJoinLobby();
    // Back from a room or a match: that room's chat is over.
    if (Chat::UIChat* chat = _link.ExistingPanel()) chat->Dispose();
    if (hooks && hooks->DisposeMatch) hooks->DisposeMatch();
    // Without a network controller the setup above has already gone back to the menu, so no advert
    // is loaded for a screen being left.
    if (_leaving) return;
    _bannerCovered = false;
    // The banner may show after a popup has opened. KeepBannerUnderPopups acts only on a change
    // and would not hide it again, so the state is checked here as well.
    _adverts.Load([this](float, float) {
        if (_bannerCovered) _adverts.HideBanner();
    });
}

// Called on each Update once the screen is initialised. It compares whether any of the popups is
// open with the last known state, so the advert layer is called only when that changes; going from
// one popup to another within a frame causes no call.
void UILobby::KeepBannerUnderPopups() {
    const bool covered = _filters->visible || _quickPlay->visible || _createRoom->visible || _joinPrivate->visible || _account->AnyPopupShown();
    if (covered == _bannerCovered) return;
    _bannerCovered = covered;
    if (covered) _adverts.HideBanner();
    else _adverts.ShowBanner();
}

void UILobby::LayOutBottom() {
    const float space = _adverts.BannerSpace();
    // The list is stretched to its parent, so a negative height is what it leaves free: 520
    // without a banner. With a banner space of 105 it leaves 625 free, and the buttons rise from
    // 70 to 175 above the bottom.
    _rooms->size = {0, -LIST_TOP - LIST_BOTTOM - space};
    _quickPlayButton->position.y = -BUTTONS_BOTTOM - space;
    _createButton->position.y = -BUTTONS_BOTTOM - space;
}

// Takes one of three ways: back to the menu without a controller, into the lobby when the server
// is ready, or through the connection retries, whose success calls this method again to take the
// second way.
void UILobby::NetworkSetupJoinLobby() {
    auto* network = Network();
    if (!network) return ClickBack();
    if (network->ServerControl().IsConnectedAndReady()) {
        auto& lobby = network->LobbyControl();
        if (lobby.InLobby()) {
            // Already in the lobby (shown again without leaving it): listen to it as it is.
            lobby.CallbackRoomsListUpdated = [this](const RoomMap& rooms) { _rooms->HandleUpdateRoomsList(rooms); };
            LobbyJoined(true);
            // Fills the list from the rooms already known instead of leaving it as it is until the
            // next update. LobbyJoined goes first, so presses on the rows already have their
            // handler.
            _rooms->HandleUpdateRoomsList(lobby.cachedRoomList);
            return;
        }
        std::weak_ptr<bool> alive = _alive;
        lobby.JoinLobby(LobbyName(), [this, alive](bool ok) {
            if (!alive.expired()) LobbyJoined(ok);
        }, [this, alive](const RoomMap& rooms) {
            if (!alive.expired()) _rooms->HandleUpdateRoomsList(rooms);
        });
        return;
    }
    // The popup starts at attempt 1 and onAttempt rewrites its text for later ones. Its callback
    // means the player gave up: the retries stop before the screen is left, so that no later
    // success joins the lobby.
    if (auto* popup = Popup())
        popup->Show(UI::Word("txt_multiplayer_message_connecting"), UI::WordFormat("txt_multiplayer_message_connecting_message", {"1"}),
                    [this, alive = std::weak_ptr<bool>(_alive)] {
                        if (alive.expired()) return;
                        _retry.Cancel();
                        ClickBack();
                    });
    _retry.onAttempt = [](int attempt) {
        if (auto* popup = Popup()) popup->UpdateText(UI::WordFormat(ConnectionRetry::AttemptTextKey(attempt), {std::to_string(attempt)}));
    };
    _retry.Start(*network, [this](bool ok) {
        if (ok) {
            HidePopup();
            return NetworkSetupJoinLobby();
        }
        ConnectionLost();
    });
}

// The policy gave up, or the connection dropped: say so, and go back to the menu (the message
// stays up over it until closed).
void UILobby::ConnectionLost() {
    if (auto* popup = Popup())
        popup->Show(UI::Word("txt_multiplayer_message_error"), UI::Word("txt_multiplayer_message_error_message"), std::function<void()>());
    // No promotion on top of that news.
    LeaveToMenu(false);
}

void UILobby::LobbyJoined(bool ok) {
    if (!ok) {
        Log::Info("User not joined lobby " + LobbyName());
        return;
    }
    Log::Info("User joined lobby " + LobbyName());
    if (!GlobalDebug::USE_DEV_LOBBY) UI::AnalyticsSink::Send("Lobby:Join:" + FormName());
    auto* network = Network();
    if (!network) return;
    // A lobby can be joined more than once in the life of this screen; dropping the earlier
    // handlers first keeps one event from being handled twice.
    DropSubscriptions();
    _subscribedNetwork = network;
    auto& lobby = network->LobbyControl();
    _statisticsSubscription = lobby.CallbackLobbyStatisticsUpdated.Add([this] { RefreshLobbyStatistics(); });
    // Ends the plain player count that Update writes on each frame, since real statistics have now
    // come. Both subscriptions keep their ids, as DropSubscriptions removes them one by one.
    _statisticsStopSubscription = lobby.CallbackLobbyStatisticsUpdated.Add([this] { refreshLobbyStatistics = false; });
    _rooms->onClickRoom = [this](const RoomConfig& room) { SelectRoom(room); };
    _disconnectSubscription = network->ServerControl().onDisconnectResultHandler.Add([this](DisconnectCause cause) { HandleDisconnection(cause); });
    _joinedLobby = true;
    // From here Update shows the server's player count until the first lobby statistics arrive.
    refreshLobbyStatistics = true;
}

void UILobby::Update(float dt) {
    if (_initialized) KeepBannerUnderPopups();
    if (refreshLobbyStatistics)
        if (auto* network = Network())
            _rooms->RefreshLobbyStatistics(UI::WordFormat("txt_lobby_player-count", {std::to_string(network->ServerControl().PlayersConnected())}));
    UIScreenBase::Update(dt);
}

void UILobby::RefreshLobbyStatistics() {
    auto* network = Network();
    if (!network) return;
    auto& lobby = network->LobbyControl();
    // The players of the lobby shown (the developer lobby's own when that one is in use), and the
    // rooms its list holds: the service's room count would include the kind the switch hides.
    const int players = lobby.GetPlayersConnected(LobbyName());
    // The player count is fixed now and captured by value, while the widget supplies the number of
    // rooms when it calls the function.
    _rooms->ShowLobbyStatistics([players](int rooms) { return StatisticsText(players, rooms); });
}

void UILobby::ClickBack() { LeaveToMenu(true); }

// The one way out to the menu, for the back button and a lost connection alike. The first call
// wins: _leaving makes later ones return, so a disconnection during the exit neither starts a
// second one nor shows an error.
void UILobby::LeaveToMenu(bool showAdvert) {
    if (_leaving) return;
    _leaving = true;
    _retry.Cancel();
    // Comes before the disconnect, while the controller can still be compared with the link's and
    // the account properly unbound from it.
    DropAccount();
    if (auto* network = Network()) {
        // The disconnect asked for on the next line is meant, so the handler that would report a
        // lost connection is removed first. The controller is disposed only when that disconnect
        // answers.
        DropSubscriptions();
        network->ServerControl().Disconnect([network](DisconnectCause) { network->Dispose(); });
    }
    _adverts.RemoveBanner();
    // When set, this callback replaces the rest: no scene is loaded, no controller deleted and no
    // advert shown here.
    if (onBackToMenu) return onBackToMenu();
    // Copied before the load, so the event names the form being left even if the game mode changes
    // meanwhile. The loader's callback holds no pointer to this screen, which may be gone by then.
    const std::string form = FormName();
    UI::SceneLoader::Load(ZQ_Scenes::MAIN_MENU, [form, showAdvert] {
        UI::AnalyticsSink::Send("Lobby:Leave:" + form);
        // Online play is over: its controllers go (the main menu would do the same).
        ZQ::App::Global::DeleteChatController();
        ZQ::App::Global::DeleteNetworkController();
        if (showAdvert) ScreenAdverts::ShowInterstitial();
    });
}

void UILobby::HandleDisconnection(DisconnectCause cause) {
    Log::Infof("Lobby disconnected: {}", Norvane::Multiplayer::ToString(cause));
    if (_leaving) return;
    ConnectionLost();
}

void UILobby::ClickFilterButton() {
    _filters->onConfirm = [this](const LobbyRoomFilters& filters) {
        // The filters are set before the refresh, so the list is rebuilt with the new ones.
        _rooms->LobbyFilters(filters);
        _rooms->RefreshLobby(true);
        UI::AnalyticsSink::Send("Lobby:Filter");
    };
    _filters->Open(_rooms->LobbyFilters());
}

// The quick play choice is kept in its own popup, apart from the list's filters.
// HandleClickQuickPlay stores it there, so the popup opens again with what was last confirmed.
void UILobby::ClickQuickPlayButton() {
    _quickPlay->onConfirm = [this](const LobbyRoomFilters& filters) { HandleClickQuickPlay(filters); };
    _quickPlay->Open(_quickPlay->QuickPlayMatchFilters);
}

void UILobby::ClickCreateRoomButton() {
    _createRoom->onClickConfirm = [this](const RoomConfig& config) { CreateRoom(config); };
    _createRoom->Open();
}

void UILobby::ShowWaiting(const std::string& titleKey, const std::string& bodyKey) {
    if (auto* popup = Popup()) popup->Show(UI::Word(titleKey), UI::Word(bodyKey), true);
}

void UILobby::HidePopup() {
    if (UI::UIGenericPopupMessage::Exists())
        if (auto* popup = Popup()) popup->Hide();
}

// The common end of joining from the list, creating and quick play; `how` tells them apart in the
// event. A return to a running match does not pass here, as BackToMatch opens the match itself.
void UILobby::Entered(const std::string& how) {
    HidePopup();
    UI::AnalyticsSink::Send("Lobby:EnterRoom:" + FormName() + ":" + how);
    OnGoToRoom();
}

// The room just joined is that of a match under way in which this player holds a seat (its game
// closed in the middle): the match opens, and the player gets the seat back from the bot.
bool UILobby::BackToMatch() {
    auto* network = Network();
    const Room* room = network ? network->Client().CurrentRoom() : nullptr;
    // These cases leave the kept match as it is: they show only that this room is not its room, or
    // that nothing can open it now. The record is cleared further down, once the room itself shows
    // that the match cannot be resumed.
    if (!room || !MatchInProgress::In(room->Name) || !hooks || !hooks->RejoinMatch) return false;
    std::optional<RoomTeamListProp> teams;
    // The team list travels as JSON text inside a string property. If it is missing or of another
    // type there are no teams, hence no players, and the player counts as not seated.
    if (auto it = room->CustomProperties.find(ZQRoomProperties::TEAMS_LIST); it != room->CustomProperties.end() && it->is_string())
        teams = Core::FromJson<RoomTeamListProp>(it->get<std::string>(), "Teams");
    const auto players = teams ? teams->GetAllPlayers() : std::vector<std::string>{};
    const bool seated = std::find(players.begin(), players.end(), network->Client().UserId()) != players.end();
    // 1 is RoomStatus::Locked, the state of a room whose match is on. A missing property gives an
    // empty optional, which also differs from 1, so such a room counts as having no match.
    if (!seated || IntProperty(room->CustomProperties, ZQRoomProperties::Room_Locked_State) != 1) {
        // That match is over, or this is not the player who was in it: the room is a room again.
        MatchInProgress::Clear();
        return false;
    }
    Log::Infof("Back to the match of room {}", room->Name);
    HidePopup();
    _adverts.RemoveBanner();
    // RejoinMatch expects the room's settings to be registered as the match's and the player to be
    // "In Game", so both are done before it is called.
    UIRoomScreen::RegisterRoomSettings(*room);
    Properties status = Properties::object();
    status[ZQPlayerProperties::STATUS] = ZQPlayerProperties::STATUS_IN_GAME;
    network->Client().SetLocalPlayerCustomProperties(status);
    // The team list surely holds a value here, since a player can be seated only in a list that
    // was read.
    hooks->RejoinMatch(room->MaxPlayers, *teams);
    return true;
}

void UILobby::SelectRoom(const RoomConfig& room) {
    // The room of a match the player is coming back to needs no password: the place is kept.
    if (room.privacy == RoomConfig::Privacy::Public || MatchInProgress::In(room.RoomName)) return JoinRoom(room);
    _joinPrivate->Show(room, [this, room](const std::string& password) { JoinRoom(room, password); });
}

void UILobby::JoinRoom(const RoomConfig& room, const std::string& password) {
    auto* network = Network();
    if (!network) return;
    ShowWaiting("txt_lobby_join-room", "txt_lobby_join-room_message");
    // Codes of earlier refusals are wiped, or JoinFailed could explain this failure with an old
    // one.
    if (_errors) _errors->Clear();
    // The answer needs to know only whether a password was sent, so the password itself is not
    // kept in the callback.
    const bool withPassword = !password.empty();
    std::weak_ptr<bool> alive = _alive;
    network->MatchmakingControl().JoinRoom(room.RoomName, [this, room, withPassword, alive](bool ok) {
        if (alive.expired()) return;
        if (ok) {
            if (_joinPrivate->visible) _joinPrivate->Hide();
            // Tried before the ordinary entry: when it opens the match it returns true, and the
            // room screen must not open as well.
            if (BackToMatch()) return;
            return Entered("GameList");
        }
        // The refusal's code reaches the service listener later in the same service call.
        _routines.NextFrame([this, room, withPassword] { JoinFailed(room, withPassword); });
    }, password);
}

// A wrong password is reported inside the password popup if that is still open, so the player can
// try again. Other refusals close it and show a timed message: "room-not-found" gives the "gone"
// text, while a full or closed room and an unknown or empty code share the general one.
void UILobby::JoinFailed(const RoomConfig&, bool withPassword) {
    const std::string code = _errors ? _errors->lastJoinFailure : std::string();
    if (withPassword && code == "wrong-password" && _joinPrivate->visible) {
        HidePopup();
        _joinPrivate->ShowWrongPassword();
        return;
    }
    if (_joinPrivate->visible) _joinPrivate->Hide();
    const char* body = code == "room-full" || code == "room-closed" ? "txt_lobby_join-room_error"
                       : code == "room-not-found"                 ? "txt_lobby_join-room_error-gone"
                       : code == "removed"                        ? "txt_lobby_join-room_error-removed"
                                                                  : "txt_lobby_join-room_error";
    if (auto* popup = Popup())
        popup->Show(UI::Word("txt_lobby_join-room"), UI::Word(body), LobbySettings::Current().messageSeconds, std::function<void()>());
}

void UILobby::CreateRoom(const RoomConfig& config) {
    auto* network = Network();
    if (!network) return;
    Properties props = Properties::object();
    // Enumerations are stored as integers, the form IntProperty reads back. An unlocked room
    // carries 0, which BackToMatch does not take for a match under way.
    props[ZQRoomProperties::GAME_MODE] = FormName();
    props[ZQRoomProperties::SETS_COUNT] = config.SetCount;
    props[ZQRoomProperties::DECK_TYPE] = static_cast<int>(config.Deck);
    props[ZQRoomProperties::PASSWORD] = config.Password;
    props[ZQRoomProperties::IRON_HAND] = static_cast<int>(config.IronHand);
    props[ZQRoomProperties::TABLE] = static_cast<int>(config.Table);
    props[ZQRoomProperties::BOT_LEVEL] = static_cast<int>(config.Bots);
    props[ZQRoomProperties::Room_Locked_State] = static_cast<int>(RoomStatus::Unlocked);
    props[ZQRoomProperties::DEALT_BY] = DealtBy();
    ShowWaiting("txt_lobby_create-room", "txt_lobby_search-room_message");
    if (_errors) _errors->Clear();
    network->MatchmakingControl().CreateRoom(config.RoomName, config.MaxPlayers, props, ZQRoomProperties::CreatedRoomLobbyKeys(),
                                             MasterOnlyKeys(), [this, alive = std::weak_ptr<bool>(_alive)](bool ok) {
                                                 if (alive.expired()) return;
                                                 if (ok) return Entered("Created");
                                                 _routines.NextFrame([this] {
                                                     // The form could compare the name only with the
                                                     // listed rooms; the server may still know another
                                                     // room of that name. Its refusal is shown with the
                                                     // same text as the form's own check.
                                                     const bool taken = _errors && _errors->lastCreateFailure == "room-exists";
                                                     if (auto* popup = Popup())
                                                         popup->Show(UI::Word("txt_lobby_create-room"),
                                                                     UI::Word(taken ? RoomChecks::ROOM_NAME_TAKEN : "txt_lobby_create-room_error"),
                                                                     LobbySettings::Current().messageSeconds, std::function<void()>());
                                                 });
                                             });
}

void UILobby::HandleClickQuickPlay(const LobbyRoomFilters& filters) {
    _quickPlay->QuickPlayMatchFilters = filters;
    ShowWaiting("txt_lobby_search-room", "txt_lobby_search-room_message");
    QuickPlayAttempt(filters, false);
}

// Asks for a random room, giving a name for the one to be made if none fits. Only a name clash
// leads to a second try, and `retried` ends it there, so there are at most two requests. The
// waiting popup stays up through both.
void UILobby::QuickPlayAttempt(const LobbyRoomFilters& filters, bool retried) {
    auto* network = Network();
    if (!network) return;
    // A search takes one value per option, so the first accepted one counts: sets {1, 5} search
    // for 1. An absent or empty list falls back to 3 sets, deck 1 and 4 seats.
    const auto first = [](const std::optional<std::vector<int>>& list, int fallback) {
        return list && !list->empty() ? list->front() : fallback;
    };
    Properties props = Properties::object();
    props[ZQRoomProperties::SETS_COUNT] = first(filters.SetsOption, 3);
    props[ZQRoomProperties::DECK_TYPE] = first(filters.DeckType, 1);
    props[ZQRoomProperties::PASSWORD] = "";
    props[ZQRoomProperties::Room_Locked_State] = static_cast<int>(RoomStatus::Unlocked);
    props[ZQRoomProperties::DEALT_BY] = DealtBy();
    // A second try after a clash takes a name no one else made in the same second.
    const std::string suffix = retried ? std::to_string(Core::Random::Range(10, 100)) : std::string();
    // At 14:05:09 the nickname Ann gives "Ann-140509", and a second try with suffix 37 gives
    // "Ann-140509-37". A clock set from outside takes the place of the local time.
    const std::string name = RoomChecks::QuickPlayRoomName(network->Client().LocalPlayer().NickName, clock ? clock() : LocalNow(), suffix);
    if (_errors) _errors->Clear();
    network->MatchmakingControl().JoinRandomRoom(name, first(filters.TeamsOpt, 4), props, ZQRoomProperties::QuickPlayLobbyKeys(),
                                                 MasterOnlyKeys(), [this, filters, retried, alive = std::weak_ptr<bool>(_alive)](bool ok) {
                                                     if (alive.expired()) return;
                                                     if (ok) return Entered("QuickPlay");
                                                     _routines.NextFrame([this, filters, retried] {
                                                         // A search that finds nothing goes on to make a
                                                         // room, so the clash may be reported as a failed
                                                         // random join or as a failed creation. Both codes
                                                         // are looked at.
                                                         const bool clash = _errors && (_errors->lastRandomFailure == "room-exists" ||
                                                                                        _errors->lastCreateFailure == "room-exists");
                                                         if (clash && !retried) return QuickPlayAttempt(filters, true);
                                                         if (auto* popup = Popup()) {
                                                             // The waiting popup is still open, so its text is
                                                             // replaced and a timer closes it, rather than a new
                                                             // message being shown.
                                                             popup->UpdateText(UI::Word("txt_lobby_search-room_error"));
                                                             popup->CloseTimer(LobbySettings::Current().messageSeconds);
                                                         }
                                                     });
                                                 });
}

void UILobby::OnGoToRoom() {
    _adverts.RemoveBanner();
    // When set, this callback replaces the change to the room scene; the banner is already gone
    // either way.
    if (onGoToRoom) return onGoToRoom();
    UI::UIController::Main().ChangeScene(UI::UIScreen::MULTIPLAYER_ROOM, nullptr);
}

// May be called repeatedly: leaving, disposing and the destructor all do. Unbind is told whether
// the bound controller still exists, and after the first call the pointer is null, so later calls
// say it does not.
void UILobby::DropAccount() {
    // The account's control goes with its network controller, which leaving may have deleted.
    _account->Unbind(_accountNetwork && Network() == _accountNetwork);
    _accountNetwork = nullptr;
}

void UILobby::DropSubscriptions() {
    // The pointer marks whether anything is subscribed. It is cleared at the end, so a second call
    // does nothing.
    if (!_subscribedNetwork) return;
    // Only a controller that is still the link's own is touched: leaving may have deleted it.
    if (Network() == _subscribedNetwork) {
        _subscribedNetwork->ServerControl().onDisconnectResultHandler.Remove(_disconnectSubscription);
        if (auto* lobby = _subscribedNetwork->ExistingLobbyControl()) {
            lobby->CallbackLobbyStatisticsUpdated.Remove(_statisticsSubscription);
            lobby->CallbackLobbyStatisticsUpdated.Remove(_statisticsStopSubscription);
            // These two are plain callbacks with a single holder, not events with ids, so they are
            // emptied by assignment. They would otherwise keep calling into a screen that has
            // stopped listening.
            lobby->CallbackRoomsListUpdated = nullptr;
            lobby->CallbackJoinLobby = nullptr;
        }
    }
    _subscribedNetwork = nullptr;
    _disconnectSubscription = _statisticsSubscription = _statisticsStopSubscription = 0;
}

void UILobby::OnDispose() {
    UIScreenBase::OnDispose();
    // Only a load still waiting: the banner goes where the lobby says where it goes.
    _adverts.Cancel();
    _retry.Cancel();
    // Refusals are handled a frame after they come; stopping the routines keeps one still waiting
    // from showing its message, or starting a second quick play try, once the screen has closed.
    _routines.StopAll();
    DropSubscriptions();
    DropAccount();
    _rooms->Dispose();
    _errors.reset();
    _joinedLobby = false;
    refreshLobbyStatistics = false;
}

}  // namespace ZQ::Lobby
