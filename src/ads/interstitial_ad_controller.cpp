/*
 * Loads one interstitial, shows it and runs the caller's close action when it goes away. A load's
 * answer arrives through a callback that stores the advert, attaches its event handlers and then
 * tells the caller; closing and failing to open both end in Closed(). The held advert, the pending
 * close action and the showing flag change together, while a generation counter tells a current
 * load from a replaced one. Loads, shows, failed shows and clicks are also reported to analytics.
 */
#include "ads/interstitial_ad_controller.h"

#include "ads/ad_service_controller.h"
#include "ads/analytics_controller.h"
#include "ads/global_debug.h"
#include "core/log.h"

namespace Norvane::Ads {

using ZQ::Ads::AdAction;
using ZQ::Ads::AnalyticsController;
using ZQ::Core::Log;

InterstitialAdController::~InterstitialAdController() {
    if (_interstitialAd) _interstitialAd->Destroy();
}

bool InterstitialAdController::CanShowAd() const { return _interstitialAd && _interstitialAd->CanShowAd(); }

void InterstitialAdController::LoadAd(const std::string& adUnitId, std::function<void()> callbackLoaded,
                                      std::function<void(const std::string&)> callbackError) {
    const auto state = AdServiceController::IsInitialized();
    // An empty state lets the load through; only a state that holds false blocks it.
    if (ZQ::GlobalDebug::ADS_DISABLED || (state && !*state)) return;
    _adUnitId = adUnitId;
    DestroyAd();
    Log::Info("Loading interstitial ad.");
    // Each load captures its own number. Two loads in a row starting from 0 capture 1 and 2, so
    // the first answer finds 1 against 2 and is turned away.
    const unsigned generation = ++_loadGeneration;
    _network.LoadInterstitial(adUnitId, [this, generation, callbackLoaded, callbackError](InterstitialAdPtr ad,
                                                                                          std::optional<std::string> error) {
        if (generation != _loadGeneration) {
            // This advert was never stored in _interstitialAd, so no other code here would destroy
            // it.
            if (ad) ad->Destroy();
            return;
        }
        if (error) {
            const std::string text = "Interstitial ad failed to load an ad with error : " + *error;
            Log::Error(text);
            if (callbackError) callbackError(text);
            return;
        }
        if (!ad) {
            const std::string text = "Unexpected error: Interstitial load event fired with null ad and null error.";
            Log::Error(text);
            if (callbackError) callbackError(text);
            return;
        }
        _interstitialAd = ad;
        Log::Info("Interstitial ad loaded with response : " + ad->ResponseInfo());
        AnalyticsController::OnAdEvent(AdAction::Loaded, AD_TYPE, _network.NetworkName(), _adUnitId);
        RegisterEventHandlers(*ad);
        // Runs last because LoadAndShowAd passes a callback that calls ShowAd at once: by then the
        // advert must be stored for CanShowAd to find it, and its handlers attached for the close
        // event to reach Closed().
        if (callbackLoaded) callbackLoaded();
    });
}

void InterstitialAdController::ShowAd(std::function<void()> callbackAdClosed) {
    if (!ZQ::GlobalDebug::ADS_DISABLED && CanShowAd()) {
        Log::Info("Showing interstitial ad.");
        // The action and the flag are set before Show(), so a close or failure event raised during
        // that call already finds them.
        _onAdClosed = std::move(callbackAdClosed);
        _isShowingAd = true;
        AnalyticsController::OnAdEvent(AdAction::Shown, AD_TYPE, _network.NetworkName(), _adUnitId);
        _interstitialAd->Show();
        return;
    }
    // Switched-off adverts take this path too, even with an advert ready, and are reported as
    // FailedToShow.
    Log::Info("Interstitial ad is not ready yet.");
    AnalyticsController::OnAdEvent(AdAction::FailedToShow, AD_TYPE, _network.NetworkName(), _adUnitId);
    if (callbackAdClosed) callbackAdClosed();
}

void InterstitialAdController::LoadAndShowAd(const std::string& adUnitId, std::function<void()> callbackShowingAd,
                                             std::function<void()> callbackAdClosed) {
    if (ZQ::GlobalDebug::ADS_DISABLED) {
        // Adverts switched off must not hold up the navigation that asked for one.
        if (callbackAdClosed) callbackAdClosed();
        return;
    }
    // A ready advert is shown as it is; adUnitId matters only when a new one has to be loaded.
    if (CanShowAd()) {
        if (callbackShowingAd) callbackShowingAd();
        ShowAd(std::move(callbackAdClosed));
        return;
    }
    // The close action is copied into both callbacks because either outcome must be able to run
    // it: after the show when the load succeeds, directly when it fails.
    LoadAd(
        adUnitId,
        [this, callbackShowingAd, callbackAdClosed] {
            if (callbackShowingAd) callbackShowingAd();
            ShowAd(callbackAdClosed);
        },
        [callbackAdClosed](const std::string& error) {
            Log::Info("Fail to load and show ad with response: " + error);
            if (callbackAdClosed) callbackAdClosed();
        });
}

void InterstitialAdController::RegisterEventHandlers(InterstitialAd& ad) {
    ad.OnAdPaid = [](long long value, const std::string& currency) { Log::Infof("Interstitial ad paid {} {}.", value, currency); };
    ad.OnAdImpressionRecorded = [] { Log::Info("Interstitial ad recorded an impression."); };
    ad.OnAdClicked = [this] {
        Log::Info("Interstitial ad was clicked.");
        AnalyticsController::OnAdEvent(AdAction::Clicked, AD_TYPE, _network.NetworkName(), _adUnitId);
    };
    ad.OnAdFullScreenContentOpened = [] { Log::Info("Interstitial ad full screen content opened."); };
    ad.OnAdFullScreenContentClosed = [this] {
        Log::Info("Interstitial ad full screen content closed.");
        Closed();
    };
    // An advert that fails to open sends no one back by itself, so the failure runs the same close
    // action as a normal close and navigation goes on.
    ad.OnAdFullScreenContentFailed = [this](const std::string& error) {
        Log::Error("Interstitial ad failed to open full screen content with error : " + error);
        Closed();
    };
}

void InterstitialAdController::Closed() {
    _isShowingAd = false;
    // The action is taken out and the member cleared before the call, because the action may
    // itself load or show another advert and set a new one, which clearing afterwards would erase.
    // It also means a second close event finds nothing to run.
    auto closed = std::move(_onAdClosed);
    _onAdClosed = nullptr;
    if (closed) closed();
}

void InterstitialAdController::DestroyAd() {
    if (!_interstitialAd) return;
    Log::Info("Destroying interstitial ad.");
    // A load under way for the advert being destroyed must not bring it back.
    ++_loadGeneration;
    // The members are emptied before Destroy(), so an event raised by that call finds no advert
    // and no action. The pending close action is dropped without being run.
    auto ad = std::move(_interstitialAd);
    _interstitialAd = nullptr;
    _onAdClosed = nullptr;
    _isShowingAd = false;
    ad->Destroy();
}

void InterstitialAdController::LogResponseInfo() const {
    if (_interstitialAd) Log::Info("Interstitial ad response: " + _interstitialAd->ResponseInfo());
}

}  // namespace Norvane::Ads
