// The advert layer's entry: it gathers consent, starts the advert service once, and holds the
// interstitial, banner, app-open and consent controllers (each made on first use) and the advert
// setup. One exists for the process, over the service given with UseNetwork (none by default).
//
// IsInitialized has three states: nothing (not started, or the start failed), false (starting)
// and true (ready). The start-up callback hears `true` once, when the service is really ready,
// whichever way in (stored consent, or consent just given) got there first.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_network.h"
#include "ads/ad_setup.h"
#include "ads/app_open_ad_controller.h"
#include "ads/banner_view_controller.h"
#include "ads/consent_controller.h"
#include "ads/interstitial_ad_controller.h"

namespace Norvane::Ads {

class AdServiceController {
public:
    static AdServiceController& Instance();
    // The service to wrap; call before first use (it forgets any controller made before).
    static void UseNetwork(std::unique_ptr<AdNetwork> network);
    // Forgets the controller and its service (tests, shutdown).
    static void Reset();

    static std::optional<bool> IsInitialized() { return _isInitialized; }
    static inline std::vector<std::string> TestDeviceIds;

    void Initialize(std::function<void(bool)> callbackInitialize);

    InterstitialAdController& GetInterstitialAdController();
    BannerViewController& GetBannerController();
    AppOpenAdController& GetAppOpenAdController();
    ConsentController& GetConsentController();
    AdSetup& AdsSettings();
    AdNetwork& Network() { return *_network; }

    void OpenAdInspector() { _network->OpenAdInspector(); }
    void OpenPrivacyOptions();

    explicit AdServiceController(std::unique_ptr<AdNetwork> network);

private:
    void InitializeService();
    void Report(bool ready);

    std::unique_ptr<AdNetwork> _network;
    std::function<void(bool)> OnInitialized;
    std::unique_ptr<InterstitialAdController> _interstitial;
    std::unique_ptr<BannerViewController> _banner;
    std::unique_ptr<AppOpenAdController> _appOpen;
    std::unique_ptr<ConsentController> _consent;
    std::optional<AdSetup> _adsSettings;
    static inline std::optional<bool> _isInitialized;
};

}  // namespace Norvane::Ads
