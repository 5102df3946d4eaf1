// Two process-wide switches of the hidden debug panel: adverts off, and the separate developer
// lobby for online play. Neither is stored, so both are off again on the next launch. They live
// with the adverts, the lowest layer that reads one of them.
#pragma once

namespace ZQ {

class GlobalDebug {
public:
    // While true no advert of any kind is loaded or shown.
    static inline bool ADS_DISABLED = false;
    // While true the lobby is "Developer Lobby" and joining it is not reported to analytics.
    static inline bool USE_DEV_LOBBY = false;
};

}  // namespace ZQ
