// The player's answer to the first-launch privacy question, kept in the preferences: whether it
// was asked (the consent status the advert layer reads) and whether anonymous usage events may
// leave the device. The events are written locally either way.
#pragma once

#include "ads/ad_network.h"

namespace ZQ::UI {

class PrivacyChoice {
public:
    static constexpr const char* KEY_CONSENT_STATUS = "Privacy_ConsentStatus";
    static constexpr const char* KEY_SHARE_USAGE = "Privacy_ShareUsage";

    static Norvane::Ads::ConsentStatus Status();
    static bool ShareUsage();
    // Records an answer: the status becomes Obtained and uploads follow `shareUsage`.
    static void Answer(bool shareUsage);
};

}  // namespace ZQ::UI
