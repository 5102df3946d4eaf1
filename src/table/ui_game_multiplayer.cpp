#include "table/ui_game_multiplayer.h"

#include <algorithm>

#include "chat/controller/chat_controller.h"
#include "chat/controller/muted_players.h"
#include "chat/panel/ui_chat.h"
#include "chat/panel/ui_player_menu.h"
#include "core/log.h"
#include "game/game_controller.h"
#include "engine/game_setup.h"
#include "engine/player.h"
#include "online/match/dealer_multiplayer.h"
#include "online/match/game_controller_multiplayer.h"
#include "net/controller/server_control.h"
#include "online/match/zq_game_network_controller.h"
#include "platform/ui_text.h"
#include "table/table_chat_host.h"
#include "table/table_layout.h"
#include "table/table_texts.h"
#include "table/ui_end_game_multiplayer.h"
#include "table/ui_exit_confirmation_popup.h"
#include "table/ui_game_emoji.h"
#include "table/ui_game_hint_popup.h"
#include "table/ui_game_info.h"
#include "table/ui_game_player_cards_panel.h"
#include "table/ui_player_timer.h"
#include "ui/analytics_sink.h"
#include "ui/ui_generic_popup_message.h"
#include "ui/ui_style.h"

namespace ZQ::Table {

using namespace Platform;
using Multiplayer::GameControllerMultiplayer;

namespace {
constexpr const char* KEY_DEALT_BY_SERVER = "txt_game_online_dealt-by-server";
constexpr const char* KEY_DEAL_CHECK_FAILED = "txt_game_online_deal-check-failed";
constexpr float DEALT_BY_OVER_LOGO = -165;
constexpr float DEAL_CHECK_NOTICE_SECONDS = 6;
}  // namespace

UIGameMultiplayer::UIGameMultiplayer(Multiplayer::ZQGameNetworkController& network, Multiplayer::GameSettingsMultiplayer settings)
    : _network(network) {
    _logic = std::make_unique<Multiplayer::MultiplayerTable>(network, *this, *this, settings);
    AttachController(_logic->Game());
    _logic->onAnalyticsEvent = [](const std::string& name) { UI::AnalyticsSink::Send(name); };
    _logic->onBackToRoom = [this] {
        if (onBackToRoom) onBackToRoom();
    };
    _logic->Game().onLeftMatch = [this](bool toLobby) {
        if (onLeftMatch) onLeftMatch(toLobby);
    };
    // The bot's name is on the panel by now: the notice names the player who left, and the bot
    // wears a name and an avatar nobody else at the table shows.
    _logic->Game().onSeatTakenByBot.Add([this](int seatId) {
        if (UIGamePlayer* panel = PanelOf(seatId)) MakeBotDistinct(*panel);
        ShowNotice(TxtFormat(KEY_BOT_TOOK_SEAT, {_playerNames[seatId]}), NOTICE_SECONDS);
    });
    // The seat is given back before the player's name is on its panel again: the notice reads it
    // on the next frame.
    _logic->Game().onSeatGivenBack.Add([this](int seatId) {
        Sequences().NextFrame([this, seatId] {
            if (const UIGamePlayer* panel = PanelOf(seatId)) _playerNames[seatId] = panel->Nickname();
            ShowNotice(TxtFormat(KEY_SEAT_GIVEN_BACK, {_playerNames[seatId]}), NOTICE_SECONDS);
        });
    });
    // Leaving does not end an online match: a bot plays on for the player.
    ExitPopup()->SetOnline();
    // The decision's timer runs whether or not the player sees the table: an open chat makes way.
    UIPlayerButton()->OnShown.Add([] {
        if (Chat::UIChat::Exists() && Chat::UIChat::Instance().IsOpen()) Chat::UIChat::Instance().Close();
    });
    auto end = std::make_unique<UIEndGameMultiplayer>();
    _onlineEnd = end.get();
    ReplaceEndScreen(std::move(end));
    ConnectEndScreen();
    BuildOnlineControls();
}

UIGameMultiplayer::~UIGameMultiplayer() { ReleaseMatch(); }

void UIGameMultiplayer::ReleaseMatch() {
    if (!_logic) return;
    Sequences().StopAll();
    _logic.reset();
}

void UIGameMultiplayer::ConnectEndScreen() {
    _onlineEnd->PlayAgainAllowed = [this] { return _logic && _logic->PlayAgainEnabled(); };
    _onlineEnd->CallbackLeave = [this] {
        if (_logic) _logic->ClickLeave();
    };
    _onlineEnd->CallbackPlayAgainOnline = [this] {
        if (!_logic || !_network.Network().ServerControl().IsConnected()) return false;
        _logic->ClickPlayAgain();
        return true;
    };
}

void UIGameMultiplayer::BuildOnlineControls() {
    // The partner signals: a button under the chat button, clear of every seat, opening the signal
    // menu from the right.
    if (auto* zone = Find("Board/Content/TopZone")) {
        _signalsButton = AddCornerButton(zone, "SignalsButton", Txt(KEY_SIGNALS), Layout::Places(Shape()).signals);
        _signalsButton->size = {170, 64};
        _signalsButton->Label()->fontSize = 28;
        _signalsButton->visible = false;
        _signalsButton->OnClick.Add([this] {
            if (auto* emoji = dynamic_cast<UIGameEmoji*>(Find("Popups/Emoji"))) {
                emoji->visible = true;
                emoji->ShowMenu();
            }
        });
    }
}

void UIGameMultiplayer::ArrangeTable(Layout::TableShape shape) {
    UIGame::ArrangeTable(shape);
    if (_signalsButton) _signalsButton->position = Layout::Places(shape).signals;
    if (_dealtBy) _dealtBy->position = Layout::Places(shape).logo + Vec2{0, DEALT_BY_OVER_LOGO};
}

// A room the server deals says so over the logo; a deal that does not open the deck the server
// committed to is told there too, and stays told.
void UIGameMultiplayer::ShowWhoDeals() {
    const auto* room = _network.CurrentRoom();
    auto* zone = Find("Board/Content/MiddleZone");
    if (!room || !room->HeldByServer() || !zone) return;
    if (!_dealtBy) {
        _dealtBy = zone->Add<UIText>("DealtBy");
        _dealtBy->SetAnchors({0, 0}, {0, 0});
        _dealtBy->pivot = {0.5f, 0.5f};
        _dealtBy->size = {760, 56};
        _dealtBy->fontSize = 30;
        _dealtBy->color = Color::Rgb(0xf5e6b8, 200);
        _dealtBy->order = 2;
        _dealtBy->position = Layout::Places(Shape()).logo + Vec2{0, DEALT_BY_OVER_LOGO};
    }
    _dealtBy->SetText(Txt(KEY_DEALT_BY_SERVER));
    if (auto* dealer = _logic ? _logic->Game().MultiplayerDealer() : nullptr)
        dealer->onDealChecked.Add([this](bool held, const std::string&) {
            if (held) return;
            _dealtBy->SetText(Txt(KEY_DEAL_CHECK_FAILED));
            _dealtBy->color = Color::Rgb(0xff8a80);
            ShowNotice(Txt(KEY_DEAL_CHECK_FAILED), DEAL_CHECK_NOTICE_SECONDS);
        });
}

void UIGameMultiplayer::OnInitialize() {
    UIGame::OnInitialize();
    if (_readySent) return;
    _readySent = true;
    SendReadyMessage();
}

void UIGameMultiplayer::LogEvent() {
    if (_logic) _logic->LogEvent();
}

void UIGameMultiplayer::Setup() {
    PrepareTable();
    // The match does not wait for anyone to read the first-start hint: it stays for the offline table.
    if (HintPopup()) HintPopup()->visible = false;
    HostChatPanel(*GetUIGameInfo());
    if (!_logic) return;
    _logic->Setup();
    _network.onGameSetupCallback = [this](const Multiplayer::Messages::RoomTeamListProp& lists) { NetworkSetupGame(lists); };
}

void UIGameMultiplayer::SendReadyMessage() {
    if (_logic) _logic->SendReadyMessage();
}

void UIGameMultiplayer::NetworkSetupGame(const Multiplayer::Messages::RoomTeamListProp& lists) {
    if (!_logic || _logic->MatchStarted()) return;
    _logic->NetworkSetupGame(lists);
    // The panels were made local player first; online the local seat need not be seat 0, so each
    // panel takes the id of the seat it shows before anything looks a panel up by seat.
    for (Player* p : Controller().Players())
        if (auto* panel = dynamic_cast<UIGamePlayer*>(p->PlayerUI())) panel->SetID(p->SeatId());
    SetLayout();
    for (UIGamePlayer* p : Panels()) _playerNames[p->ID()] = p->Nickname();
    // Signals are for partners: a table of two has none.
    if (_signalsButton) _signalsButton->visible = lists.TotalPlayers() > 2;
    ShowWhoDeals();
    OfferPlayerMenus();
}

// Every other player's panel opens the menu of what this player may do about it: mute (its chat
// lines and signals) or report it. A bot's panel opens nothing.
void UIGameMultiplayer::OfferPlayerMenus() {
    if (!_logic) return;
    auto& game = _logic->Game();
    game.isMuted = [](const std::string& userId) { return Chat::MutedPlayers::IsMuted(userId); };
    if (!_playerMenu) _playerMenu = Add<Chat::UIPlayerMenu>();
    for (UIGamePlayer* panel : Panels()) {
        if (panel->ID() == game.LocalPlayerSeatId() || panel->Panel()->Find("Actions")) continue;
        auto* button = panel->Panel()->Add<UIButton>("Actions", "");
        button->Stretch();
        button->normalColor = Color::Rgb(0x000000, 0);
        button->pressedColor = Color::Rgb(0x000000, 50);
        button->order = 20;
        button->OnClick.Add([this, seat = panel->ID()] { OpenPlayerMenu(seat); });
    }
}

void UIGameMultiplayer::OpenPlayerMenu(int seatId) {
    if (!_logic || !_playerMenu) return;
    auto& game = _logic->Game();
    const auto* seat = game.OnlineSeat(seatId);
    const auto* room = _network.CurrentRoom();
    if (!seat || !room || game.IsBotSeat(seatId) || !_network.FindRoomPlayer(seat->OnlineUserID)) return;
    const std::string name = PanelOf(seatId) ? PanelOf(seatId)->Nickname() : std::string();
    _playerMenu->Open(name, Chat::MuteAndReportEntries(seat->OnlineUserID, room->Name, [] { return Chat::ChatController::Instance(); },
                                                       [] {
                                                           if (Chat::UIChat::Exists()) Chat::UIChat::Instance().Refilter();
                                                       }));
}

void UIGameMultiplayer::Dispose() {
    UIGame::Dispose();
    if (_popupShown) HideConnectionPopup();
}

UIGamePlayer* UIGameMultiplayer::LocalPanel() const { return _logic ? PanelOf(_logic->Game().LocalPlayerSeatId()) : nullptr; }

void UIGameMultiplayer::ShowSeatTimer(int seatId, float elapsed, float total) {
    UIGamePlayer* panel = PanelOf(seatId);
    if (!panel || !panel->PlayerTimer()) return;
    // A timer that never runs out shows full and stays so.
    panel->PlayerTimer()->Initialize(elapsed, total, nullptr);
}

void UIGameMultiplayer::HideSeatTimer(int seatId) {
    if (UIGamePlayer* panel = PanelOf(seatId); panel && panel->PlayerTimer()) panel->PlayerTimer()->Hide();
}

void UIGameMultiplayer::ShowConnectionPopup(const std::string& titleKey, const std::string& bodyKey, std::function<void()> onClose) {
    UI::UIGenericPopupMessage* popup = UI::UIGenericPopupMessage::Instance();
    if (!popup) return;
    // The same popup moves from "no connection" to "updating the match": its texts change in place.
    if (_popupShown) popup->UpdateText(Txt(titleKey), Txt(bodyKey));
    else popup->Show(Txt(titleKey), Txt(bodyKey), [this, onClose = std::move(onClose)] {
        _popupShown = false;
        if (onClose) onClose();
    });
    _popupShown = true;
}

void UIGameMultiplayer::HideConnectionPopup() {
    if (!_popupShown) return;
    _popupShown = false;
    if (UI::UIGenericPopupMessage* popup = UI::UIGenericPopupMessage::Instance()) popup->Hide();
}

void UIGameMultiplayer::SetLocalControlsActive(bool active) {
    _controlsActive = active;
    UIGamePlayer* local = LocalPanel();
    if (!active) {
        UIPlayerButton()->HideAll();
        if (local) local->LockHand();
    }
    // Put away, the hand shows dimmed and takes no tap; the seat's controller unlocks it on its move.
    if (local && local->CardsController().CardsPlayerContainer()) local->CardsController().CardsPlayerContainer()->alpha = active ? 1.0f : 0.45f;
}

void UIGameMultiplayer::SetChatButton(bool shown, bool interactable) {
    if (UIButton* chat = GetUIGameInfo()->ChatButton()) {
        chat->visible = shown;
        chat->interactable = interactable;
    }
}

void UIGameMultiplayer::ReconnectChat() {
    if (Chat::UIChat::Exists()) Chat::UIChat::Instance().Init();
}

void UIGameMultiplayer::ResetTableForUpdate() {
    Sequences().StopAll();
    CardDistributor()->StopFlights();
    HideTableMarks();
    CardVira()->HideCard(true);
    UIPlayerButton()->HideAll();
    GetUIGameInfo()->ResetRoundToggles();
    for (UIGamePlayer* p : Panels()) {
        p->HandNewTurn();
        p->HideBubble();
        p->HideHandOf11Cards();
        p->FadeHand(true);
    }
}

void UIGameMultiplayer::ShowVira(const Card& vira) {
    if (GameSetup::GameMode != GameMode::Paulista || vira.Name().empty()) return;
    CardVira()->ShowCard(vira, true);
    ShowManilhaMark();
}

void UIGameMultiplayer::ShowSeatHand(int seatId, const std::vector<Card>& cards, bool faceUp) {
    UIGamePlayer* panel = PanelOf(seatId);
    if (!panel) return;
    panel->CardsController().NewTurn();
    for (const Card& card : cards) panel->AddCard(card, faceUp, false);
}

// The end screen reads the local team from the panels, which show these same names and avatars
// (a bot's where one stands in), in seat order.
void UIGameMultiplayer::ShowTeamProfiles(const std::vector<SeatProfile>&) {}

void UIGameMultiplayer::EnablePlayAgain(bool) {
    // The end screen asks the room itself, and keeps asking while it shows.
    if (_onlineEnd && _onlineEnd->visible) _onlineEnd->EnableButtons();
}


}  // namespace ZQ::Table
