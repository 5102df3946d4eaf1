/*
 * Forwards the match's requests to the shared interstitial controller; the placement picks the
 * unit when loading and is ignored when showing.
 */
#include "ui/house_ads/house_adverts.h"

#include "ads/ad_service_controller.h"

namespace ZQ::UI {

using Norvane::Ads::AdServiceController;

void HouseAdverts::LoadInterstitial(const std::string& placement) {
    auto& ads = AdServiceController::Instance();
    ads.GetInterstitialAdController().LoadAd(ads.AdsSettings().UnitFor(placement));
}

void HouseAdverts::ShowInterstitial(const std::string&, std::function<void()> onClosed) {
    AdServiceController::Instance().GetInterstitialAdController().ShowAd(nullptr);
    // Called straight after the request, whether or not a promotion appeared.
    if (onClosed) onClosed();
}

}  // namespace ZQ::UI
