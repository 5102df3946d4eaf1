// The logo and the table frames of each seasonal look, read from the record "Seasonal Settings/
// Game Seasonal Settings" (picture paths). The current season comes from the remote
// configuration, so a screen shown after the configuration arrived wears that season's pictures.
#pragma once

#include <optional>
#include <string>

#include "app/global_remote_vars.h"
#include "core/json_fwd.h"
#include "engine/game_setup.h"

namespace ZQ::UI {

struct UISeasonalImagesSettings {
    std::string _normalLogo = "Logos/logo_normal";
    std::string _xmasLogo = "Logos/logo_xmas";
    std::string _easterLogo = "Logos/logo_easter";
    std::string _carnivalLogo = "Logos/logo_carnival";
    std::string _halloweenLogo = "Logos/logo_halloween";
    std::string _normalClassicTableFrame = "Table/Frames/frame_classic_normal";
    std::string _xmasClassicTableFrame = "Table/Frames/frame_classic_xmas";
    std::string _easterClassicTableFrame = "Table/Frames/frame_classic_easter";
    std::string _carnivalClassicTableFrame = "Table/Frames/frame_classic_carnival";
    std::string _halloweenClassicTableFrame = "Table/Frames/frame_classic_halloween";
    std::string _normalAlternativeTableFrame = "Table/Frames/frame_alternative_normal";
    std::string _xmasAlternativeTableFrame = "Table/Frames/frame_alternative_xmas";
    std::string _easterAlternativeTableFrame = "Table/Frames/frame_alternative_easter";
    std::string _carnivalAlternativeTableFrame = "Table/Frames/frame_alternative_carnival";
    std::string _halloweenAlternativeTableFrame = "Table/Frames/frame_alternative_halloween";

    // The set the game uses (the record when it reads, these defaults otherwise).
    static const UISeasonalImagesSettings& Current();

    std::string GetSeasonalLogo() const { return GetSeasonalLogo(App::GlobalRemoteVars::GetSeasonalEventsType()); }
    std::string GetSeasonalLogo(App::SeasonalEventsType season) const;
    // Empty for a table type that has no frames.
    std::string GetTableFrame(TableType type) const { return GetTableFrame(type, App::GlobalRemoteVars::GetSeasonalEventsType()); }
    std::string GetTableFrame(TableType type, App::SeasonalEventsType season) const;
};

ZQ_JSON_RECORD(UISeasonalImagesSettings)

}  // namespace ZQ::UI
