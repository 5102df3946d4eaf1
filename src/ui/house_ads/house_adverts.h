// The match's advert requests (load the interstitial of a place, show it when leaving) served by
// the advert layer: the place's unit comes from the advert setup. Leaving never waits on the
// advert: the promotion shows over every scene while the next one loads beneath it, so the table
// being left is gone by the time the player closes it.
#pragma once

#include "engine/adverts.h"

namespace ZQ::UI {

class HouseAdverts : public IAdverts {
public:
    void LoadInterstitial(const std::string& placement) override;
    void ShowInterstitial(const std::string& placement, std::function<void()> onClosed) override;
};

}  // namespace ZQ::UI
