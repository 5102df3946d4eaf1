/*
 * Chooses picture paths by season and table type from one settings object, built on first use and
 * shared from then on. Both lookups fall back to the normal look when no season applies.
 */
#include "ui/splash/ui_seasonal_images_settings.h"

#include "app/global.h"
#include "core/json_record.h"

namespace ZQ::UI {

using App::SeasonalEventsType;

// The record is looked at only on the first call, so a record that arrives or changes later has no
// effect. A missing record, or one that is not a JSON object, leaves the struct's defaults.
const UISeasonalImagesSettings& UISeasonalImagesSettings::Current() {
    static std::optional<UISeasonalImagesSettings> held;
    if (!held) {
        held.emplace();
        const auto& record = App::Global::UISeasonalImagesSettings();
        if (record && record->is_object()) from_json(*record, *held);
    }
    return *held;
}

std::string UISeasonalImagesSettings::GetSeasonalLogo(SeasonalEventsType season) const {
    switch (season) {
        case SeasonalEventsType::Xmas: return _xmasLogo;
        case SeasonalEventsType::Halloween: return _halloweenLogo;
        case SeasonalEventsType::Easter: return _easterLogo;
        case SeasonalEventsType::Carnival: return _carnivalLogo;
        case SeasonalEventsType::None: break;
    }
    return _normalLogo;
}

std::string UISeasonalImagesSettings::GetTableFrame(TableType type, SeasonalEventsType season) const {
    const bool classic = type == TableType::Classic;
    // Other table types stop here, so below, not classic can only mean Alternative: Alternative
    // with Easter gives _easterAlternativeTableFrame, Classic with None gives
    // _normalClassicTableFrame.
    if (!classic && type != TableType::Alternative) return {};
    switch (season) {
        case SeasonalEventsType::Xmas: return classic ? _xmasClassicTableFrame : _xmasAlternativeTableFrame;
        case SeasonalEventsType::Halloween: return classic ? _halloweenClassicTableFrame : _halloweenAlternativeTableFrame;
        case SeasonalEventsType::Easter: return classic ? _easterClassicTableFrame : _easterAlternativeTableFrame;
        case SeasonalEventsType::Carnival: return classic ? _carnivalClassicTableFrame : _carnivalAlternativeTableFrame;
        case SeasonalEventsType::None: break;
    }
    return classic ? _normalClassicTableFrame : _normalAlternativeTableFrame;
}

// A picture field added to the struct must be listed here too, or the record cannot override its
// default.
ZQ_JSON_DEFINE_FIELDS(UISeasonalImagesSettings, _normalLogo, _xmasLogo, _easterLogo, _carnivalLogo, _halloweenLogo,
                      _normalClassicTableFrame, _xmasClassicTableFrame, _easterClassicTableFrame, _carnivalClassicTableFrame,
                      _halloweenClassicTableFrame, _normalAlternativeTableFrame, _xmasAlternativeTableFrame,
                      _easterAlternativeTableFrame, _carnivalAlternativeTableFrame, _halloweenAlternativeTableFrame)

}  // namespace ZQ::UI
