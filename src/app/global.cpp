/*
 * Gathers process-wide values behind static accessors. The volume and switch settings pass
 * straight through to GlobalSave, while the two settings assets are kept in one shared state
 * object together with the volume event and the screen-size source. Setting the music volume
 * stores it first and then raises the event, so a subscriber hears the stored value. The link
 * getters choose between what GlobalRemoteVars holds and what AppSettings supplies.
 */
#include "app/global.h"

#include <algorithm>
#include <string_view>

#include "app/app_settings.h"
#include "app/global_remote_vars.h"
#include "app/global_save.h"
#include "core/game_version.h"
#include "core/resources.h"
#include "net/controller/network_controller.h"

namespace ZQ::App {

namespace {

struct GlobalState {
    Core::SetEvent<float> bgmVolumeUpdated;
    std::optional<Core::Json> currLoadedMultiplayerSettings;
    std::optional<Core::Json> currLoadedSeasonalImagesSettings;
    Global::ScreenSizeSource screenSize;
};

// Built on the first call, so code running during static initialization in another source file
// never meets it unconstructed.
GlobalState& State() {
    static GlobalState state;
    return state;
}

}  // namespace

std::string Global::ApplicationVersion() { return Core::GAME_VERSION; }

const std::string& Global::GameVersion() {
    static const std::string version =
        "Quillo Truco v" + ApplicationVersion() + " / Server v" + MULTIPLAYER_PROTOCOL_VERSION;
    return version;
}

Core::SetEvent<float>& Global::BGMVolumeUpdated() { return State().bgmVolumeUpdated; }

float Global::BGM_VOLUME() { return GlobalSave::BGM_VOLUME(); }

void Global::BGM_VOLUME(float value) {
    GlobalSave::BGM_VOLUME(value);
    // The value is read back after the write, so subscribers get what the store holds and not the
    // raw argument.
    if (State().bgmVolumeUpdated.HasSubscribers()) State().bgmVolumeUpdated.Raise(GlobalSave::BGM_VOLUME());
}

float Global::SFX_VOLUME() { return GlobalSave::SFX_VOLUME(); }
void Global::SFX_VOLUME(float value) { GlobalSave::SFX_VOLUME(value); }
bool Global::VIBRATE() { return GlobalSave::VIBRATE(); }
// The store keeps switches as integers and the getter counts just 1 as on, so the bool is mapped
// to exactly 1 or 0; the two switches below do the same.
void Global::VIBRATE(bool value) { GlobalSave::VIBRATE(value ? 1 : 0); }
bool Global::ANIMATE_MANILHA() { return GlobalSave::ANIMATE_MANILHA(); }
void Global::ANIMATE_MANILHA(bool value) { GlobalSave::ANIMATE_MANILHA(value ? 1 : 0); }
bool Global::FAST_PLAY() { return GlobalSave::FAST_PLAY(); }
void Global::FAST_PLAY(bool value) { GlobalSave::FAST_PLAY(value ? 1 : 0); }

const std::optional<Core::Json>& Global::MultiplayerGameSettings() {
    auto& held = State().currLoadedMultiplayerSettings;
    // As long as the optional is empty, each call tries the load again.
    if (!held) held = Core::Resources::LoadJson("Game Settings/Game Settings Multiplayer");
    return held;
}

// Empties the same optional that MultiplayerGameSettings returned by reference, so a reference
// kept from before sees it empty until the next call loads it again.
void Global::UnloadMultiplayerGameSettings() { State().currLoadedMultiplayerSettings.reset(); }

const std::optional<Core::Json>& Global::UISeasonalImagesSettings() {
    auto& held = State().currLoadedSeasonalImagesSettings;
    if (!held) held = Core::Resources::LoadJson("Seasonal Settings/Game Seasonal Settings");
    return held;
}

void Global::SetScreenSizeSource(ScreenSizeSource source) { State().screenSize = std::move(source); }

float Global::GetDifProportionPercent() {
    std::pair<int, int> size{AppSettings::Current().headlessScreenWidth, AppSettings::Current().headlessScreenHeight};
    if (State().screenSize) size = State().screenSize();
    if (size.first <= 0 || size.second <= 0) return 1.0f;  // no window yet: no scaling
    // Both sides are cast because an integer division would give 0 for a portrait window.
    float ratio = static_cast<float>(size.first) / static_cast<float>(size.second);
    // A 1080 by 1920 window gives 0.5625 and so 1; a taller 1080 by 2400 gives 0.45 and so 0.8; a
    // landscape window would exceed 1 and is held there.
    return std::min(1.0f, ratio / 0.5625f);
}

// Wrapping one side in a string_view compares the characters, not the pointers; the build stops if
// the two version texts drift apart.
static_assert(std::string_view(Global::MULTIPLAYER_PROTOCOL_VERSION) == Norvane::Multiplayer::NetworkController::Version);

// The network and chat controllers' six operations are defined with the controllers themselves, in
// chat/controller/global_network.cpp, which stands above this layer and links into every program
// that links it.

namespace {
std::string RemoteElse(const std::string& remote, const std::string& setting) { return remote.empty() ? setting : remote; }
}  // namespace

std::string Global::GetStoreURL() { return RemoteElse(GlobalRemoteVars::StoreUrl(), AppSettings::Current().storeUrl); }
std::string Global::GetDeveloperAppsURL() {
    return RemoteElse(GlobalRemoteVars::DeveloperAppsUrl(), AppSettings::Current().developerAppsUrl);
}
std::string Global::GetSupportMail() { return RemoteElse(GlobalRemoteVars::SupportMail(), AppSettings::Current().supportMail); }

}  // namespace ZQ::App
