/*
 * Answers from the network's stored consent status whether adverts may be requested, and hands
 * both form requests to the network along with their completion actions.
 */
#include "ads/consent_controller.h"

namespace Norvane::Ads {

const char* ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::Obtained: return "Obtained";
    }
    // Covers a value that matches no case, so the caller still gets a valid string.
    return "Unknown";
}

bool ConsentController::CanRequestAds() const {
    const ConsentStatus s = Status();
    // Unknown and Required both give false.
    return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

void ConsentController::GatherConsent(std::function<void(std::optional<std::string>)> onComplete) {
    _network.RequestConsent(std::move(onComplete));
}

void ConsentController::ShowPrivacyOptionsForm(std::function<void(std::optional<std::string>)> onComplete) {
    _network.ShowPrivacyOptionsForm(std::move(onComplete));
}

}  // namespace Norvane::Ads
