// Going online from the main menu, in one call: the local profile's nickname is cleaned (refused
// with a message when too little is left), the network and chat controllers are made, the profile
// is published as the player property "PlayerProfile", the connection policy connects (up to ten
// attempts about a second apart, with the attempt shown), and the multiplayer scene opens on the
// lobby of the chosen form. When the policy gives up, or the player closes the "connecting"
// message, the controllers go and onBackToMenu runs (the menu stays; a message says why).
#pragma once

#include <functional>

#include "engine/game_setup.h"

namespace ZQ::Lobby {

void GoOnline(GameMode form, std::function<void()> onBackToMenu = nullptr);
// Whether a GoOnline is still connecting.
bool GoingOnline();

}  // namespace ZQ::Lobby
