/*
 * Decides when a full-screen promotion is due from two integers in the main key-value store:
 * MatchStarted raises the count, Due compares it with the interval, and Shown sets it back to
 * zero.
 */
#include "ui/house_ads/house_promo_pacing.h"

#include <algorithm>

#include "app/global_remote_vars.h"
#include "core/key_value_store.h"

namespace ZQ::UI {

namespace {
Core::KeyValueStore& Store() { return Core::KeyValueStore::Main(); }
}  // namespace

int HousePromoPacing::EveryMatches() { return ZQ::App::GlobalRemoteVars::PromoEveryMatches().value_or(DEFAULT_EVERY_MATCHES); }

void HousePromoPacing::MatchStarted() {
    // Kept within the largest interval, so that a long count never overflows.
    const int counted = Store().GetInt(KEY_MATCHES, ZQ::App::GlobalRemoteVars::MAX_PROMO_EVERY_MATCHES);
    Store().SetInt(KEY_MATCHES, std::clamp(counted + 1, 0, ZQ::App::GlobalRemoteVars::MAX_PROMO_EVERY_MATCHES));
}

bool HousePromoPacing::Due() {
    const int every = EveryMatches();
    // With an interval of 3, three MatchStarted calls after Shown make this true; a missing count
    // reads as the maximum.
    return every > 0 && Store().GetInt(KEY_MATCHES, ZQ::App::GlobalRemoteVars::MAX_PROMO_EVERY_MATCHES) >= every;
}

void HousePromoPacing::Shown(HousePromo promo) {
    Store().SetInt(KEY_MATCHES, 0);
    Store().SetInt(KEY_LAST, static_cast<int>(promo));
}

std::optional<HousePromo> HousePromoPacing::LastShown() {
    const int last = Store().GetInt(KEY_LAST, -1);
    // A stored number outside the enum reads as none, so Online must stay the highest value.
    if (last < 0 || last > static_cast<int>(HousePromo::Online)) return std::nullopt;
    return static_cast<HousePromo>(last);
}

}  // namespace ZQ::UI
