#include "ui/house_ads/house_adverts.h"

#include "ads/ad_service_controller.h"
#include "ui/house_ads/house_promo_pacing.h"

namespace ZQ::UI {

using Norvane::Ads::AdServiceController;

// The match's promotion is loaded as the match starts: that is where the matches are counted.
void HouseAdverts::LoadInterstitial(const std::string& placement) {
    HousePromoPacing::MatchStarted();
    auto& ads = AdServiceController::Instance();
    ads.GetInterstitialAdController().LoadAd(ads.AdsSettings().UnitFor(placement));
}

void HouseAdverts::ShowInterstitial(const std::string&, std::function<void()> onClosed) {
    AdServiceController::Instance().GetInterstitialAdController().ShowAd(nullptr);
    // Called straight after the request, whether or not a promotion appeared.
    if (onClosed) onClosed();
}

}  // namespace ZQ::UI
