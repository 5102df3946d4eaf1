// The one banner of the game (lobby, room, end-of-match results): load and show it for a place's
// unit, report its size once it shows, hide and show it again, remove it. Switched-off adverts
// load none.
#pragma once

#include <functional>
#include <string>

#include "ads/ad_network.h"

namespace Norvane::Ads {

class BannerViewController {
public:
    explicit BannerViewController(AdNetwork& network) : _network(network) {}

    void LoadAd(const std::string& adUnitId, std::function<void(float width, float height)> callbackBannerLoaded = {});
    void DestroyAd();
    void HideAd();
    void ShowAd();
    bool HasBanner() const { return _loaded; }

private:
    AdNetwork& _network;
    bool _loaded = false;
};

}  // namespace Norvane::Ads
