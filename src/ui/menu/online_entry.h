// The online button's first step: the version check against the published multiplayer version.
// When this build is older, the update message offers the store page (it closes itself after
// five seconds) and nothing else happens; otherwise `goOnline` runs, which is where connecting
// and the lobby begin. Until that flow is part of the game, `goOnline` says online play is coming.
#pragma once

#include <functional>

namespace ZQ::UI {

class OnlineEntry {
public:
    static constexpr float UPDATE_MESSAGE_SECONDS = 5.0f;

    // True when nothing is published, or this build's multiplayer version is the published one
    // or later.
    static bool CheckForServerLatestVersion();
    // Runs the check, then `goOnline` when it passes.
    static void CheckVersionThen(const std::function<void()>& goOnline);
    // The message shown while online play is not part of the game yet.
    static void ShowComingSoon();
};

}  // namespace ZQ::UI
