/*
 * Installs the callbacks that carry a match between the room screen, the match launcher and the
 * table scene. Both room hooks go through OpenMatch, which fills the one shared MatchRecord and
 * saves the match before handing it to the launcher, whose table opener loads the table scene. The
 * table's exits clear that saved match and raise or drop the flag that decides whether
 * FinishedMatchTeams gives the teams out.
 */
#include "client/online_wiring.h"

#include <optional>

#include "audio/sound_manager.h"
#include "chat/controller/global_network.h"
#include "chat/panel/ui_chat.h"
#include "core/log.h"
#include "engine/adverts.h"
#include "engine/game_setup.h"
#include "lobby/lobby_multiplayer_scene.h"
#include "lobby/match_in_progress.h"
#include "lobby/room_match_hooks.h"
#include "online/match/game_controller_multiplayer.h"
#include "online/match/online_match_launcher.h"
#include "table/game_multiplayer_scene.h"
#include "table/ui_game.h"
#include "ui/scene_loader.h"

namespace ZQ::Client {

namespace {

using Multiplayer::Messages::RoomTeamListProp;
using Multiplayer::OnlineMatchLauncher;

struct MatchRecord {
    RoomTeamListProp teams;
    bool backInRoom = false;  // the players chose to play again: the room waits for them
};

// One record for the whole run, made on first use, so the separate callbacks see each other's
// changes.
MatchRecord& Record() {
    static MatchRecord record;
    return record;
}

void StopTableMusic() { Audio::SoundManager::StopSound("game_music", Table::UIGame::GAME_MUSIC_ID); }

// Kept across launches while the match goes on, so a player whose game closes can come back to it.
void KeepMatch(Norvane::Multiplayer::NetworkController& network) {
    auto& client = network.Client();
    const auto* room = client.CurrentRoom();
    // Outside a room there is no name to come back to, so nothing is written and an earlier save
    // stays.
    if (!room) return;
    Lobby::MatchInProgress::Save({client.UserId(), client.AuthValues().Token, room->Name, static_cast<int>(GameSetup::GameMode)});
}

void OpenMatch(int roomCapacity, const RoomTeamListProp& teams, bool returning) {
    Norvane::Multiplayer::NetworkController* network = Chat::GlobalNetwork::networkController();
    // Leaves before the record or the saved match is touched.
    if (!network) {
        Core::Log::Error("The room started a match without a network controller");
        return;
    }
    // Dropping the flag as the new teams go in keeps the room from taking a match that is just
    // starting for a finished one.
    Record() = {teams, false};
    KeepMatch(*network);
    if (returning) OnlineMatchLauncher::RejoinOnlineMatch(*network, roomCapacity, teams);
    else OnlineMatchLauncher::StartOnlineMatch(*network, roomCapacity, teams);
}

}  // namespace

void ConnectOnlineMatch() {
    auto& hooks = Lobby::RoomMatchHooks::Game();
    hooks.StartMatch = [](int roomCapacity, const RoomTeamListProp& teams) { OpenMatch(roomCapacity, teams, false); };
    hooks.RejoinMatch = [](int roomCapacity, const RoomTeamListProp& teams) { OpenMatch(roomCapacity, teams, true); };
    hooks.FinishedMatchTeams = []() -> std::optional<RoomTeamListProp> {
        // The teams stay in the record after the players leave, so the flag alone tells whether
        // they still count.
        if (!Record().backInRoom) return std::nullopt;
        return Record().teams;
    };
    hooks.DisposeMatch = [] {
        Record().backInRoom = false;
        OnlineMatchLauncher::EndOnlineMatch();
    };
    OnlineMatchLauncher::SetTableOpener([](Multiplayer::ZQGameNetworkController&) { UI::SceneLoader::Load(ZQ_Scenes::GAME_MULTIPLAYER, nullptr); });
    auto& exits = Table::GameMultiplayerScene::Exits();
    exits.backToRoom = [] {
        Lobby::MatchInProgress::Clear();
        // Set before the lobby scene is loaded, so the room's screen finds the teams when it asks.
        Record().backInRoom = true;
        Lobby::LobbyMultiplayerScene::OpenOnRoomNext();
        UI::SceneLoader::Load(ZQ_Scenes::LOBBY_MULTIPLAYER, &StopTableMusic);
    };
    exits.leftMatch = [](bool toLobby) {
        Lobby::MatchInProgress::Clear();
        Record().backInRoom = false;
        // The room's chat is over with the room.
        if (Chat::UIChat::Exists()) Chat::UIChat::Instance().Dispose();
        // Holds its own copy of toLobby, so it can still run after this handler has returned.
        auto go = [toLobby] { UI::SceneLoader::Load(toLobby ? ZQ_Scenes::LOBBY_MULTIPLAYER : ZQ_Scenes::MAIN_MENU, &StopTableMusic); };
        // Leaving for the lobby shows the match's promotion over the lobby while it loads.
        IAdverts* adverts = IAdverts::Shared();
        // Going to the main menu, or having no advert source, skips the promotion and loads at
        // once.
        if (toLobby && adverts) adverts->ShowInterstitial(Multiplayer::GameControllerMultiplayer::QUIT_MATCH_AD_PLACEMENT, go);
        else go();
    };
}

}  // namespace ZQ::Client
