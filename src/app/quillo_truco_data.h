// The local player's profile: loaded from the preferences on first use (or made with a default
// name and avatar on a fresh install, and saved at once), repaired when its stored nickname is too
// short, and saved again on every later change of nickname, avatar or custom flag.
#pragma once

#include <optional>
#include <string>

#include "app/player_profile.h"

namespace ZQ::QuilloTruco::Data {

class QuilloTruco_Data {
public:
    static constexpr const char* DEFAULT_AVATAR = "truco_avatar_0000";

    static PlayerProfile& LocalPlayer();
    // The stored profile, or nothing when none is stored (or it cannot be read).
    static std::optional<PlayerProfile> LoadProfileData();
    static void SaveProfileData(const PlayerProfile& profile);
    static void HandleLocalPlayerUpdate(const std::string& newValue);
    // "Player_" and the local time as HHMMSS.
    static std::string DefaultName();
    // Back to a fresh default name and avatar, not custom; saved.
    static void ResetPlayerProfile();

    // Forgets the loaded profile so the next LocalPlayer reads the store again (tests).
    static void Forget();

private:
    static std::optional<PlayerProfile> _profile;
};

}  // namespace ZQ::QuilloTruco::Data
