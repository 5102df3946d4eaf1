/*
 * Passes a start-up advert request on to the network, or, with adverts disabled, runs the close
 * action immediately and counts nothing.
 */
#include "ads/app_open_ad_controller.h"

#include "ads/global_debug.h"
#include "core/log.h"

namespace Norvane::Ads {

void AppOpenAdController::LoadAndShowAd(const std::string& adUnitId, std::function<void()> closed) {
    if (ZQ::GlobalDebug::ADS_DISABLED) {
        if (closed) closed();
        return;
    }
    ++_requests;
    ZQ::Core::Log::Info("Loading app open ad.");
    _network.LoadAndShowAppOpen(adUnitId, std::move(closed));
}

}  // namespace Norvane::Ads
