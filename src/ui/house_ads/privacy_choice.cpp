/*
 * Stores the answer as two integers in the key-value store and passes the upload choice on to
 * analytics.
 */
#include "ui/house_ads/privacy_choice.h"

#include "ads/analytics_controller.h"
#include "core/key_value_store.h"

namespace ZQ::UI {

using Norvane::Ads::ConsentStatus;

ConsentStatus PrivacyChoice::Status() {
    const int stored = Core::KeyValueStore::Main().GetInt(KEY_CONSENT_STATUS, 0);
    // A stored number outside the enum reads as Unknown, so the player is asked again.
    if (stored < 0 || stored > static_cast<int>(ConsentStatus::Obtained)) return ConsentStatus::Unknown;
    return static_cast<ConsentStatus>(stored);
}

// Without a stored answer this is false: sharing needs an explicit yes.
bool PrivacyChoice::ShareUsage() { return Core::KeyValueStore::Main().GetInt(KEY_SHARE_USAGE, 0) == 1; }

void PrivacyChoice::Answer(bool shareUsage) {
    auto& store = Core::KeyValueStore::Main();
    store.SetInt(KEY_SHARE_USAGE, shareUsage ? 1 : 0);
    store.SetInt(KEY_CONSENT_STATUS, static_cast<int>(ConsentStatus::Obtained));
    Ads::AnalyticsController::SetUploadAllowed(shareUsage);
}

}  // namespace ZQ::UI
