/*
 * Turns a place in the game into the advert unit to request there. Load fills the per-platform and
 * test sets from one JSON record, and each place getter hands Pick a pointer to its AdUnits member
 * plus the kind of advert, leaving Pick to choose between configured and test unit. UnitFor
 * reaches the same getters from a place's name given as text. Nothing is cached, so a change
 * through SetUseTestAds takes effect at the next lookup.
 */
#include "ads/ad_setup.h"

#include "core/json_record.h"
#include "core/log.h"
#include "core/resources.h"

namespace Norvane::Ads {

using ZQ::Core::Log;

AdSetup AdSetup::Load() {
    AdSetup setup;
    // Both early returns hand back a default AdSetup: its configured units are empty and its test
    // units keep their built-in names, so every place still resolves.
    if (!ZQ::Core::Resources::Exists(RESOURCE_PATH)) return setup;
    auto json = ZQ::Core::Resources::LoadJson(RESOURCE_PATH);
    if (!json || !json->is_object()) return setup;
    ZQ::Core::JsonDetail::ReadField(*json, "_android", setup._android);
    ZQ::Core::JsonDetail::ReadField(*json, "_ios", setup._ios);
    ZQ::Core::JsonDetail::ReadField(*json, "_androidTest", setup._androidTest);
    ZQ::Core::JsonDetail::ReadField(*json, "_iosTest", setup._iosTest);
    return setup;
}

bool AdSetup::UseTestAds() const {
    // An override beats the build in both directions: 0 gives configured units even in a debug
    // build, 1 gives test units even in a release.
    if (_forceTestAds >= 0) return _forceTestAds == 1;
    if (!Log::IsDebugBuild()) return false;
    // Logged on every call, so in a debug build without an override each unit lookup writes this
    // line.
    Log::Info("Development build will always use test ads");
    return true;
}

// The member pointer selects the same field in whichever platform set Units() returns. For
// example, a release build with an empty Banner_Lobby skips the configured return and gives
// Tests().banner, "house-test-banner" unless the record replaced it.
std::string AdSetup::Pick(const std::string AdUnits::*field, Kind kind) const {
    const std::string& configured = Units().*field;
    if (!UseTestAds() && !configured.empty()) return configured;
    switch (kind) {
        case Kind::AppOpen: return Tests().appOpen;
        case Kind::Interstitial: return Tests().interstitial;
        case Kind::Banner: return Tests().banner;
        case Kind::Reward: return Tests().rewardVideo;
    }
    return {};
}

// Bypasses Pick, so there is no test fallback: an unconfigured application id comes back empty.
std::string AdSetup::AppId() const { return Units().appId; }
std::string AdSetup::AppOpen_StartApp() const { return Pick(&AdUnits::AppOpen_StartApp, Kind::AppOpen); }
std::string AdSetup::Interstitial_StartHome() const { return Pick(&AdUnits::Interstitial_StartHome, Kind::Interstitial); }
// The getter and its field differ in name here: the offline unit is stored as
// Interstitial_QuitMatch.
std::string AdSetup::Interstitial_QuitMatchOffline() const { return Pick(&AdUnits::Interstitial_QuitMatch, Kind::Interstitial); }
std::string AdSetup::Interstitial_QuitMatchMultiplayer() const {
    return Pick(&AdUnits::Interstitial_QuitMatchMultiplayer, Kind::Interstitial);
}
std::string AdSetup::Interstitial_QuitWaitingPlayers() const {
    return Pick(&AdUnits::Interstitial_QuitWaitingPlayers, Kind::Interstitial);
}
std::string AdSetup::Interstitial_QuitLobby() const { return Pick(&AdUnits::Interstitial_QuitLobby, Kind::Interstitial); }
std::string AdSetup::Banner_BluetoothWaiting() const { return Pick(&AdUnits::Banner_BluetoothWaiting, Kind::Banner); }
std::string AdSetup::Banner_Invite() const { return Pick(&AdUnits::Banner_Invite, Kind::Banner); }
std::string AdSetup::Banner_Lobby() const { return Pick(&AdUnits::Banner_Lobby, Kind::Banner); }
std::string AdSetup::Banner_OnlineWaiting() const { return Pick(&AdUnits::Banner_OnlineWaiting, Kind::Banner); }
std::string AdSetup::Banner_Ranking() const { return Pick(&AdUnits::Banner_Ranking, Kind::Banner); }
std::string AdSetup::Banner_EndGameResult() const { return Pick(&AdUnits::Banner_EndGameResult, Kind::Banner); }
std::string AdSetup::Banner_LeaveGamePopup() const { return Pick(&AdUnits::Banner_LeaveGamePopup, Kind::Banner); }
std::string AdSetup::RewardVideo_SignalsRefill() const { return Pick(&AdUnits::RewardVideo_SignalsRefill, Kind::Reward); }

std::string AdSetup::UnitFor(const std::string& place) const {
    if (place == "AppOpen_StartApp") return AppOpen_StartApp();
    if (place == "Interstitial_StartHome") return Interstitial_StartHome();
    // Accepts the getter's name and the field's name for the same unit.
    if (place == "Interstitial_QuitMatchOffline" || place == "Interstitial_QuitMatch") return Interstitial_QuitMatchOffline();
    if (place == "Interstitial_QuitMatchMultiplayer") return Interstitial_QuitMatchMultiplayer();
    if (place == "Interstitial_QuitWaitingPlayers") return Interstitial_QuitWaitingPlayers();
    if (place == "Interstitial_QuitLobby") return Interstitial_QuitLobby();
    if (place == "Banner_BluetoothWaiting") return Banner_BluetoothWaiting();
    if (place == "Banner_Invite") return Banner_Invite();
    if (place == "Banner_Lobby") return Banner_Lobby();
    if (place == "Banner_OnlineWaiting") return Banner_OnlineWaiting();
    if (place == "Banner_Ranking") return Banner_Ranking();
    if (place == "Banner_EndGameResult") return Banner_EndGameResult();
    if (place == "Banner_LeaveGamePopup") return Banner_LeaveGamePopup();
    if (place == "RewardVideo_SignalsRefill") return RewardVideo_SignalsRefill();
    // Names must match exactly, including case; anything else is logged and gets no test unit.
    Log::Warningf("No advert place \"{}\"", place);
    return {};
}

// This list is separate from the struct, so a member added to AdUnits must be added here too for
// the record to carry it.
ZQ_JSON_DEFINE_FIELDS(AdUnits, appId, AppOpen_StartApp, Interstitial_StartHome, Interstitial_QuitMatch,
                      Interstitial_QuitMatchMultiplayer, Interstitial_QuitWaitingPlayers, Interstitial_QuitLobby,
                      Banner_BluetoothWaiting, Banner_Invite, Banner_Lobby, Banner_OnlineWaiting, Banner_Ranking,
                      Banner_EndGameResult, Banner_LeaveGamePopup, RewardVideo_SignalsRefill)
ZQ_JSON_DEFINE_FIELDS(TestUnits, appOpen, rewardVideo, interstitial, banner)

}  // namespace Norvane::Ads
