// Which advert unit each place of the game uses: one set per platform (the application id and a
// unit per place) and the test units of each kind. A getter gives the test unit of its place's
// kind in a development build, or when the configured unit is empty; otherwise the configured
// unit of the platform the game runs on. Read from the record "Settings/Ad Setup"; missing members
// stay empty, so their places fall back to the test units.
#pragma once

#include <string>

#include "core/json_fwd.h"

namespace Norvane::Ads {

struct AdUnits {
    std::string appId;
    std::string AppOpen_StartApp;
    std::string Interstitial_StartHome;
    std::string Interstitial_QuitMatch;
    std::string Interstitial_QuitMatchMultiplayer;
    std::string Interstitial_QuitWaitingPlayers;
    std::string Interstitial_QuitLobby;
    std::string Banner_BluetoothWaiting;
    std::string Banner_Invite;
    std::string Banner_Lobby;
    std::string Banner_OnlineWaiting;
    std::string Banner_Ranking;
    std::string Banner_EndGameResult;
    std::string Banner_LeaveGamePopup;
    std::string RewardVideo_SignalsRefill;
};
ZQ_JSON_RECORD(AdUnits)

struct TestUnits {
    std::string appOpen = "house-test-app-open";
    std::string rewardVideo = "house-test-reward-video";
    std::string interstitial = "house-test-interstitial";
    std::string banner = "house-test-banner";
};
ZQ_JSON_RECORD(TestUnits)

class AdSetup {
public:
    static constexpr const char* RESOURCE_PATH = "Settings/Ad Setup";

    AdUnits _android;
    AdUnits _ios;
    TestUnits _androidTest;
    TestUnits _iosTest;

    // The record read from its resource (defaults when it is missing).
    static AdSetup Load();

    // Test units always: a development build, unless a test says otherwise.
    bool UseTestAds() const;
    void SetUseTestAds(bool use) { _forceTestAds = use ? 1 : 0; }
    // The phone platform whose set is read; the desktop build reads the Android set, as the
    // remote configuration does.
    bool IsIos() const { return false; }

    std::string AppId() const;
    std::string AppOpen_StartApp() const;
    std::string Interstitial_StartHome() const;
    std::string Interstitial_QuitMatchOffline() const;
    std::string Interstitial_QuitMatchMultiplayer() const;
    std::string Interstitial_QuitWaitingPlayers() const;
    std::string Interstitial_QuitLobby() const;
    std::string Banner_BluetoothWaiting() const;
    std::string Banner_Invite() const;
    std::string Banner_Lobby() const;
    std::string Banner_OnlineWaiting() const;
    std::string Banner_Ranking() const;
    std::string Banner_EndGameResult() const;
    std::string Banner_LeaveGamePopup() const;
    std::string RewardVideo_SignalsRefill() const;

    // The unit of a place by its getter's name ("Interstitial_QuitMatchOffline"); empty for an
    // unknown place.
    std::string UnitFor(const std::string& place) const;

private:
    enum class Kind { AppOpen, Interstitial, Banner, Reward };
    std::string Pick(const std::string AdUnits::*field, Kind kind) const;
    const AdUnits& Units() const { return IsIos() ? _ios : _android; }
    const TestUnits& Tests() const { return IsIos() ? _iosTest : _androidTest; }
    int _forceTestAds = -1;  // -1: follow the build
};

}  // namespace Norvane::Ads
