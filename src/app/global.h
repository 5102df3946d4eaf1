// Process-wide state above the saved settings: the version text, the volume, vibration and
// manilha-animation settings as the rest of the game sees them (setting the music volume tells
// the music that is playing), the settings assets loaded on first use, the screen-proportion
// factor of the dealing animations and the store links, and the network and chat controllers of
// online play (created when the player goes online, deleted when the main menu opens again).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/event.h"
#include "core/json_fwd.h"
#include "core/protocol.h"

namespace Norvane::Multiplayer {
class NetworkController;
}
namespace ZQ::Chat {
class ChatController;
}

namespace ZQ::App {

class Global {
public:
    // The version of the online protocol this build speaks.
    static constexpr const char* MULTIPLAYER_PROTOCOL_VERSION = ZQ::Protocol::REALTIME_VERSION;

    // "Quillo Truco v" + the application's version + " / Server v1.7".
    static const std::string& GameVersion();
    static std::string ApplicationVersion();

    // Called with the stored music volume whenever it is set. The place that starts a music loop
    // replaces it with that sound's volume setter.
    static Core::SetEvent<float>& BGMVolumeUpdated();

    static float BGM_VOLUME();
    static void BGM_VOLUME(float value);
    static float SFX_VOLUME();
    static void SFX_VOLUME(float value);
    static bool VIBRATE();
    static void VIBRATE(bool value);
    static bool ANIMATE_MANILHA();
    static void ANIMATE_MANILHA(bool value);
    // Faster offline play: the bots' pauses and the table's waits and animations run at
    // FAST_PLAY_SPEED times their normal pace. Off by default; the offline table applies it.
    static constexpr float FAST_PLAY_SPEED = 2.0f;
    static bool FAST_PLAY();
    static void FAST_PLAY(bool value);

    // "Game Settings/Game Settings Multiplayer", loaded on first use and held until unloaded.
    static const std::optional<Core::Json>& MultiplayerGameSettings();
    static void UnloadMultiplayerGameSettings();
    // "Seasonal Settings/Game Seasonal Settings", loaded on first use and held.
    static const std::optional<Core::Json>& UISeasonalImagesSettings();

    // Width ÷ height ÷ 0.5625 (a 9:16 portrait screen), at most 1.
    static float GetDifProportionPercent();
    // Where the window size comes from; without one, the headless size of the app settings.
    using ScreenSizeSource = std::function<std::pair<int, int>()>;
    static void SetScreenSizeSource(ScreenSizeSource source);

    // Each creates its controller when there is none (it becomes the controller's single instance)
    // and gives the one that exists; each delete destroys it and clears that instance. Defined in
    // chat/controller/global_network.cpp, beside the controllers, which stand above this layer.
    static Norvane::Multiplayer::NetworkController& CreateNetworkController();
    static void DeleteNetworkController();
    static ZQ::Chat::ChatController& CreateChatController();
    static void DeleteChatController();
    // The controllers that exist, or null.
    static Norvane::Multiplayer::NetworkController* networkController();
    static ZQ::Chat::ChatController* chatController();

    // The game's store page, the maker's apps and the support mail: the remote configuration's,
    // else the app settings' (none by default); empty means the link is not offered.
    static std::string GetStoreURL();
    static std::string GetDeveloperAppsURL();
    static std::string GetSupportMail();
};

}  // namespace ZQ::App
