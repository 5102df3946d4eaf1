/*
 * Builds the single advert controller on first use, over a supplied network or one that offers
 * nothing, and drives its start-up. Initialize stores the callback, then can reach
 * InitializeService by two ways: stored consent and the consent answer. A three-state flag lets
 * one start run at a time, and Report hands out the result and drops the callback. The flag is
 * static, so Reset clears it along with the controller.
 */
#include "ads/ad_service_controller.h"

#include "core/log.h"
#include "core/routines.h"

namespace Norvane::Ads {

using ZQ::Core::Log;

namespace {
std::unique_ptr<AdServiceController>& Held() {
    ZQ::Core::Scheduler::Main();  // made first, so it outlives the service's routines
    static std::unique_ptr<AdServiceController> controller;
    return controller;
}
std::unique_ptr<AdNetwork>& PendingNetwork() {
    static std::unique_ptr<AdNetwork> network;
    return network;
}
}  // namespace

// A null network is replaced here, so _network is never null and the controllers below can be
// built on a reference to it.
AdServiceController::AdServiceController(std::unique_ptr<AdNetwork> network)
    : _network(network ? std::move(network) : std::make_unique<NoAdNetwork>()) {}

AdServiceController& AdServiceController::Instance() {
    auto& held = Held();
    if (!held) held = std::make_unique<AdServiceController>(std::move(PendingNetwork()));
    return *held;
}

void AdServiceController::UseNetwork(std::unique_ptr<AdNetwork> network) {
    // Reset also empties the pending slot, so it has to run before the new network is put there.
    Reset();
    PendingNetwork() = std::move(network);
}

void AdServiceController::Reset() {
    Held().reset();
    PendingNetwork().reset();
    // Left at true, this would make the next controller report ready without ever starting its own
    // network.
    _isInitialized.reset();
}

void AdServiceController::Initialize(std::function<void(bool)> callbackInitialize) {
    // Stored before any start, because a network may answer inside the call: NoAdNetwork fails at
    // once, and Report(false) needs the callback by then.
    OnInitialized = std::move(callbackInitialize);
    if (!TestDeviceIds.empty()) Log::Infof("Advert test devices: {}", TestDeviceIds.size());
    ConsentController& consent = GetConsentController();
    // A choice made on an earlier launch lets the service start at once.
    if (consent.CanRequestAds()) InitializeService();
    consent.GatherConsent([this](std::optional<std::string> error) {
        ConsentController& c = GetConsentController();
        if (error) Log::Error("Failed to gather consent with error: " + *error);
        else Log::Infof("Consent status: {}", ToString(c.Status()));
        if (c.CanRequestAds()) InitializeService();
    });
}

void AdServiceController::InitializeService() {
    if (_isInitialized) {
        // Ready: say so now. Starting: the start under way reports when the service answers.
        if (*_isInitialized) Report(true);
        return;
    }
    // Set before the call below: an answer given inside it would otherwise be overwritten with
    // false, and later calls would return as if still starting.
    _isInitialized = false;
    Log::Info("Initializing the advert service.");
    _network->Initialize([this](std::optional<std::vector<AdapterStatus>> adapters) {
        if (!adapters) {
            Log::Error("The advert service failed to initialize.");
            _isInitialized.reset();
            Report(false);
            return;
        }
        for (const auto& a : *adapters) Log::Infof("Adapter {} is {}", a.name, a.state);
        Log::Info("The advert service is initialized.");
        _isInitialized = true;
        Report(true);
    });
}

void AdServiceController::Report(bool ready) {
    // One answer per start-up: a second way in to a ready service must not repeat what the
    // first answer did (a second start-up advert).
    auto callback = std::move(OnInitialized);
    // Emptied before the call, so a callback that calls Initialize again keeps the new one it
    // sets.
    OnInitialized = nullptr;
    if (callback) callback(ready);
}

InterstitialAdController& AdServiceController::GetInterstitialAdController() {
    if (!_interstitial) _interstitial = std::make_unique<InterstitialAdController>(*_network);
    return *_interstitial;
}

BannerViewController& AdServiceController::GetBannerController() {
    if (!_banner) _banner = std::make_unique<BannerViewController>(*_network);
    return *_banner;
}

AppOpenAdController& AdServiceController::GetAppOpenAdController() {
    if (!_appOpen) _appOpen = std::make_unique<AppOpenAdController>(*_network);
    return *_appOpen;
}

ConsentController& AdServiceController::GetConsentController() {
    if (!_consent) _consent = std::make_unique<ConsentController>(*_network);
    return *_consent;
}

AdSetup& AdServiceController::AdsSettings() {
    // Read once and kept, so changes made through the reference last until Reset.
    if (!_adsSettings) _adsSettings = AdSetup::Load();
    return *_adsSettings;
}

void AdServiceController::OpenPrivacyOptions() {
    GetConsentController().ShowPrivacyOptionsForm([](std::optional<std::string> error) {
        if (error) Log::Error("Failed to show the privacy options with error: " + *error);
    });
}

}  // namespace Norvane::Ads
