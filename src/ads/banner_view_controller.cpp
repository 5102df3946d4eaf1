/*
 * Forwards banner calls to the network behind one flag: LoadAd sets it, DestroyAd clears it, and
 * hide, show and destroy do nothing while it is clear.
 */
#include "ads/banner_view_controller.h"

#include "ads/global_debug.h"
#include "core/log.h"

namespace Norvane::Ads {

void BannerViewController::LoadAd(const std::string& adUnitId, std::function<void(float, float)> callbackBannerLoaded) {
    if (ZQ::GlobalDebug::ADS_DISABLED) return;
    ZQ::Core::Log::Info("Loading banner ad.");
    // Set on the request, not on its answer, so a banner still loading can be destroyed.
    _loaded = true;
    _network.LoadBanner(adUnitId, std::move(callbackBannerLoaded));
}

void BannerViewController::DestroyAd() {
    if (!_loaded) return;
    ZQ::Core::Log::Info("Destroying banner ad.");
    _loaded = false;
    _network.DestroyBanner();
}

void BannerViewController::HideAd() {
    if (_loaded) _network.HideBanner();
}

void BannerViewController::ShowAd() {
    if (_loaded) _network.ShowBanner();
}

}  // namespace Norvane::Ads
