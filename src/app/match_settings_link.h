// Connects the match options to the saved settings: the options the offline menus choose are
// stored under the "MatchSettings_" keys, while an online room's options (registered without
// saving) never reach them. Also puts the stored options back into the match options at start-up.
#pragma once

namespace ZQ::App {

class MatchSettingsLink {
public:
    // Makes the match options save through GlobalSave from now on.
    static void Connect();
    static void Disconnect();
    // The stored options become the current match options (each within its range: GlobalSave).
    static void LoadStoredOptions();
};

}  // namespace ZQ::App
