// The start-up advert: loaded and shown at once, on every launch but the first. `closed` runs when
// it is gone, at once when there is none or adverts are switched off.
#pragma once

#include <functional>
#include <string>

#include "ads/ad_network.h"

namespace Norvane::Ads {

class AppOpenAdController {
public:
    explicit AppOpenAdController(AdNetwork& network) : _network(network) {}

    void LoadAndShowAd(const std::string& adUnitId, std::function<void()> closed = {});
    int Requests() const { return _requests; }

private:
    AdNetwork& _network;
    int _requests = 0;
};

}  // namespace Norvane::Ads
