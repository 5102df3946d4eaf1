/*
 * Holds the running match's network controller and the table opener in one process-wide record.
 * Starting and rejoining share one path, which ends any earlier match, builds and initialises the
 * new controller, and only then calls the opener. Ending a match drops the controller but keeps
 * the opener for the next one.
 */
#include "online/match/online_match_launcher.h"

#include <memory>

#include "core/log.h"
#include "online/match/zq_game_network_controller.h"

namespace ZQ::Multiplayer {

namespace {
struct Held {
    std::unique_ptr<ZQGameNetworkController> controller;
    OnlineMatchLauncher::TableOpener opener;
};
Held& State() {
    // Built on the first call, so the opener can be installed at any point of start-up.
    static Held held;
    return held;
}
}  // namespace

void OnlineMatchLauncher::SetTableOpener(TableOpener opener) { State().opener = std::move(opener); }

namespace {
ZQGameNetworkController& Open(Norvane::Multiplayer::NetworkController& network, int roomCapacity,
                              const Messages::RoomTeamListProp& roomTeamList, bool returning) {
    // Without this the assignment below would destroy an earlier controller without its Dispose.
    OnlineMatchLauncher::EndOnlineMatch();
    auto& held = State();
    held.controller = std::make_unique<ZQGameNetworkController>(network);
    if (returning) held.controller->InitializeReturning(roomCapacity, roomTeamList);
    else held.controller->Initialize(roomCapacity, roomTeamList);
    // The controller is already stored and initialised, so the opener can reach it through
    // Current().
    if (held.opener) held.opener(*held.controller);
    else Core::Log::Error("No online table to open: the client set no table opener");
    return *held.controller;
}
}  // namespace

ZQGameNetworkController& OnlineMatchLauncher::StartOnlineMatch(Norvane::Multiplayer::NetworkController& network, int roomCapacity,
                                                               const Messages::RoomTeamListProp& roomTeamList) {
    return Open(network, roomCapacity, roomTeamList, false);
}

ZQGameNetworkController& OnlineMatchLauncher::RejoinOnlineMatch(Norvane::Multiplayer::NetworkController& network, int roomCapacity,
                                                                const Messages::RoomTeamListProp& roomTeamList) {
    return Open(network, roomCapacity, roomTeamList, true);
}

ZQGameNetworkController* OnlineMatchLauncher::Current() { return State().controller.get(); }

void OnlineMatchLauncher::EndOnlineMatch() {
    auto& held = State();
    if (!held.controller) return;
    // Current() still returns the controller during Dispose, and null after the reset.
    held.controller->Dispose();
    held.controller.reset();
}

}  // namespace ZQ::Multiplayer
