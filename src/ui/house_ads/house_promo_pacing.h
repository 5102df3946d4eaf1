// How often the game's full-screen promotions (between screens and at start-up) may come: at most
// one in every few matches (the operator's "house-promo-every-matches" of the remote
// configuration; DEFAULT_EVERY_MATCHES when it says nothing; 0 for none at all), and never the same
// promotion twice in a row. The matches counted since the last one and the last one shown are kept
// in the preferences, so a new launch does not start the count again. A fresh install counts as
// due: its first promotion may come at the first chance.
#pragma once

#include <optional>

#include "ui/house_ads/house_promo.h"

namespace ZQ::UI {

class HousePromoPacing {
public:
    static constexpr int DEFAULT_EVERY_MATCHES = 3;
    static constexpr const char* KEY_MATCHES = "House_MatchesSincePromo";
    static constexpr const char* KEY_LAST = "House_LastFullPromo";

    static int EveryMatches();
    // A match (offline, online or a tutorial) has started.
    static void MatchStarted();
    // Whether a full-screen promotion may be shown now.
    static bool Due();
    // One was shown: the count starts again.
    static void Shown(HousePromo promo);
    static std::optional<HousePromo> LastShown();
};

}  // namespace ZQ::UI
