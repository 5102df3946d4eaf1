// Gathers the player's consent through the advert service's form: the form comes up only when the
// service requires it (on a first launch), and the result is the error text or nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ads/ad_network.h"

namespace Norvane::Ads {

class ConsentController {
public:
    explicit ConsentController(AdNetwork& network) : _network(network) {}

    ConsentStatus Status() const { return _network.StoredConsentStatus(); }
    // Starting the service is allowed once the consent is obtained or not required.
    bool CanRequestAds() const;
    bool IsFormShown() const { return _network.IsConsentFormShown(); }

    void GatherConsent(std::function<void(std::optional<std::string> error)> onComplete);
    void ShowPrivacyOptionsForm(std::function<void(std::optional<std::string> error)> onComplete);

private:
    AdNetwork& _network;
};

}  // namespace Norvane::Ads
