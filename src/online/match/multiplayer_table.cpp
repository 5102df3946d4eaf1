/*
 * Joins the match's network controller, the table screen and the game controller. Start installs a
 * set-up callback and then reports ready; the match is seated when that callback runs, or straight
 * away in ComeBack for a returning client. Without a ready connection both ways leave the game
 * instead. The network controller and the two screens are held by reference, so they must outlive
 * this object.
 */
#include "online/match/multiplayer_table.h"

#include "core/log.h"
#include "engine/game_setup.h"
#include "net/controller/server_control.h"
#include "online/match/online_table_ui.h"
#include "online/match/zq_game_network_controller.h"

namespace ZQ::Multiplayer {

using Core::Log;

MultiplayerTable::MultiplayerTable(ZQGameNetworkController& network, IUIGame& table, IOnlineTableUI& onlineUI,
                                   GameSettingsMultiplayer settings, bool registerInstance)
    : _network(network), _table(table), _onlineUI(onlineUI),
      _game(std::make_unique<GameControllerMultiplayer>(network, settings, registerInstance)) {
    // The handler is looked up at each event, so one assigned to onAnalyticsEvent after
    // construction is still reached.
    _game->onAnalyticsEvent = [this](const std::string& name) { Analytics(name); };
}

MultiplayerTable::~MultiplayerTable() { Dispose(); }

void MultiplayerTable::Analytics(const std::string& name) {
    if (onAnalyticsEvent) onAnalyticsEvent(name);
}

void MultiplayerTable::Start() {
    // Has to come first: it installs the callback that ComeBack takes and runs.
    Setup();
    LogEvent();
    SendReadyMessage();
}

void MultiplayerTable::ComeBack() {
    if (!_network.Network().ServerControl().IsConnectedAndReady()) {
        Log::Error("Server is not connect and ready");
        _game->LeaveGame();
        return;
    }
    _onlineUI.SetChatButton(true, true);
    _network.ComeBack();
    // Seated as the first game set-up would seat it (the screen's own set-up when it has one), and
    // only once: the set-up events of the match are long past.
    auto setup = std::move(_network.onGameSetupCallback);
    // A moved-from std::function has an unspecified value, so it is cleared explicitly; a leftover
    // callback could seat the match a second time.
    _network.onGameSetupCallback = nullptr;
    if (setup) setup(_network.RoomTeamListProp);
    else NetworkSetupGame(_network.RoomTeamListProp);
}

void MultiplayerTable::Setup() {
    _network.AttachTableUI(&_onlineUI);
    _network.onGameSetupCallback = [this](const Messages::RoomTeamListProp& lists) { NetworkSetupGame(lists); };
}

void MultiplayerTable::LogEvent() {
    Analytics(fmt::format("Match:GameSettings:{}:Online:{}", ToString(GameSetup::GameMode), GameSetup::OptionsName()));
}

void MultiplayerTable::SendReadyMessage() {
    // Tested before anything else, because a returning client does not report ready and ComeBack
    // makes its own connection check.
    if (_network.Returning()) return ComeBack();
    if (!_network.Network().ServerControl().IsConnectedAndReady()) {
        Log::Error("Server is not connect and ready");
        _game->LeaveGame();
        return;
    }
    _onlineUI.SetChatButton(true, true);
    _network.OnSendMessagePlayerReady(-1, ZQGameNetworkController::LOAD_STEP);
}

void MultiplayerTable::NetworkSetupGame(const Messages::RoomTeamListProp& lists) {
    Log::Info("Setup the Game Controller");
    _game->NewGame(&_table, &_onlineUI, lists);
    _game->StartGame();
    // Set before onSeated runs, so a handler that asks MatchStarted gets true.
    _started = true;
    if (onSeated) onSeated();
}

void MultiplayerTable::Dispose() {
    if (!_game) return;
    // The game controller must accept a second Dispose: ClickPlayAgain makes one call and the
    // destructor another. The object itself stays, so Game() can still be called in between.
    _game->Dispose();
}

std::vector<SeatProfile> MultiplayerTable::SetPlayersProfile() const {
    std::vector<SeatProfile> team;
    for (Player* p : _game->Players())
        if (_game->GetTeamController().IsSameTeam(p->SeatId(), _game->LocalPlayerSeatId())) team.push_back(p->PlayerProfile());
    return team;
}

bool MultiplayerTable::PlayAgainEnabled() const { return _game->AllPlayersPresent(); }

void MultiplayerTable::ClickLeave() {
    Analytics("Match:EndGame:Leave");
    _game->LeaveGame();
}

void MultiplayerTable::ClickPlayAgain() {
    // Comes before the connection check, so the record is released even when the click goes no
    // further.
    if (_game->MultiplayerSettings().FromGlobal()) GameSettingsMultiplayer::Unload();
    Analytics("Match:EndGame:PlayAgain");
    auto& network = _network.Network();
    if (!network.ServerControl().IsConnected()) return;
    network.Client().OpSetRoomOptions(std::nullopt, std::nullopt, 0);
    // Disposed before the hand-over, as opening the room screen ends the online match and destroys
    // the network controller that _network refers to.
    _game->Dispose();
    if (onBackToRoom) onBackToRoom();
}

}  // namespace ZQ::Multiplayer
