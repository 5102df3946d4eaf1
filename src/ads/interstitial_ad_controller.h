// The game's rules for full-screen adverts between screens: one advert held at a time (loading a
// new one destroys the old), nothing loaded while the service starts or while adverts are switched
// off, and a show with nothing ready calls its close action at once so navigation never waits.
#pragma once

#include <functional>
#include <string>

#include "ads/ad_network.h"

namespace Norvane::Ads {

class InterstitialAdController {
public:
    static constexpr const char* AD_TYPE = "Interstitial";

    explicit InterstitialAdController(AdNetwork& network) : _network(network) {}
    ~InterstitialAdController();

    bool CanShowAd() const;
    void LoadAd(const std::string& adUnitId, std::function<void()> callbackLoaded = {},
                std::function<void(const std::string&)> callbackError = {});
    void ShowAd(std::function<void()> callbackAdClosed);
    void LoadAndShowAd(const std::string& adUnitId, std::function<void()> callbackShowingAd,
                       std::function<void()> callbackAdClosed);
    void RegisterAdClosedEvent(std::function<void()> callbackAdClosed) { _onAdClosed = std::move(callbackAdClosed); }
    void DestroyAd();
    void LogResponseInfo() const;

    bool IsShowingAd() const { return _isShowingAd; }
    const std::string& AdUnitId() const { return _adUnitId; }
    bool HasAd() const { return _interstitialAd != nullptr; }

private:
    void RegisterEventHandlers(InterstitialAd& ad);
    void Closed();

    AdNetwork& _network;
    InterstitialAdPtr _interstitialAd;
    std::string _adUnitId;
    std::function<void()> _onAdClosed;
    bool _isShowingAd = false;
    // Answers of loads that a newer load (or a destroy) has replaced are ignored.
    unsigned _loadGeneration = 0;
};

}  // namespace Norvane::Ads
