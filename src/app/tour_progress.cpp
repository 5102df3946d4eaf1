/*
 * Holds the tour results in memory and works out what they unlock. RecordMatch drives the changes:
 * NextMatch gives the index, the result and any cards are added, and a series' last match becomes
 * stars and a beaten flag, which Open and TotalStars build on. Changes reach the store only
 * through Save, so call it after StartSeries or RecordMatch.
 */
#include "app/tour_progress.h"

#include <algorithm>

#include "core/json_record.h"
#include "core/log.h"

namespace ZQ::App {

TourProgress TourProgress::Load(Core::KeyValueStore& store) {
    if (!store.HasKey(KEY)) return {};
    const std::string text = store.GetString(KEY);
    if (auto record = Core::FromJson<TourProgress>(text, "the tour progress")) {
        // Negative counts become 0 here; the upper limit depends on the map, so Stars applies it.
        for (auto& [key, town] : record->_towns) town._stars = std::max(0, town._stars);
        return *record;
    }
    // Kept aside once, so a later save does not lose what the player had.
    Core::Log::Warning("The stored tour progress could not be read; the tour starts afresh");
    // An unreadable text already kept is not replaced by a later one.
    if (!store.HasKey(KEY_UNREADABLE)) store.SetString(KEY_UNREADABLE, text);
    return {};
}

bool TourProgress::Save(Core::KeyValueStore& store) const { return store.SetString(KEY, Core::ToJson(*this)); }

std::string TourProgress::TownKey(const TourMap& map, const std::string& town) { return std::string(ToString(map.Form())) + "/" + town; }

// Capped at the town's current match count: 5 stored stars in a town of 3 matches show as 3.
int TourProgress::Stars(const TourMap& map, const std::string& town) const {
    auto it = _towns.find(TownKey(map, town));
    const TourTown* t = map.Town(town);
    if (it == _towns.end() || !t) return 0;
    return std::min(it->second._stars, static_cast<int>(t->_matches.size()));
}

bool TourProgress::Beaten(const TourMap& map, const std::string& town) const {
    auto it = _towns.find(TownKey(map, town));
    return it != _towns.end() && it->second._beaten;
}

// An unknown town has index -1 and is closed.
bool TourProgress::Open(const TourMap& map, const std::string& town) const {
    const int i = map.IndexOf(town);
    return i == 0 || (i > 0 && Beaten(map, map.Towns()[static_cast<std::size_t>(i - 1)]._id));
}

int TourProgress::TotalStars(const TourMap& map) const {
    int total = 0;
    for (const TourTown& t : map.Towns()) total += Stars(map, t._id);
    return total;
}

bool TourProgress::HasCard(const std::string& character) const { return std::find(_cards.begin(), _cards.end(), character) != _cards.end(); }

// A stored series whose town is not on this map counts as none.
const TourSeries* TourProgress::Series(const TourMap& map) const {
    auto it = _series.find(ToString(map.Form()));
    if (it == _series.end() || !map.Town(it->second._town)) return nullptr;
    return &it->second;
}

// The cap keeps the index inside the match list, even when a stored series holds as many results
// as the town has matches.
int TourProgress::NextMatch(const TourMap& map, const std::string& town) const {
    const TourSeries* s = Series(map);
    const TourTown* t = map.Town(town);
    if (!s || !t || s->_town != town) return 0;
    return std::min(static_cast<int>(s->_results.size()), static_cast<int>(t->_matches.size()) - 1);
}

void TourProgress::StartSeries(const TourMap& map, const std::string& town) { _series[ToString(map.Form())] = TourSeries{town, {}}; }

std::optional<SeriesEnd> TourProgress::RecordMatch(const TourMap& map, const std::string& town, bool won) {
    const TourTown* t = map.Town(town);
    if (!t) return std::nullopt;
    const int index = NextMatch(map, town);
    // A form has one series at a time, so a match in another town discards the one under way.
    if (!Series(map) || Series(map)->_town != town) StartSeries(map, town);
    TourSeries& series = _series[ToString(map.Form())];
    // Trims a stored series that is too long: with 5 results and 3 matches, index is 2, two
    // results stay, and the new one makes three and ends the series.
    series._results.resize(static_cast<std::size_t>(index));
    series._results.push_back(won);
    if (won) {
        for (const std::string& id : t->_matches[static_cast<std::size_t>(index)].Opponents())
            if (!HasCard(id)) _cards.push_back(id);
    }
    if (series._results.size() < t->_matches.size()) return std::nullopt;
    SeriesEnd end;
    end.wins = static_cast<int>(std::count(series._results.begin(), series._results.end(), true));
    end.beaten = end.wins >= t->WinsToBeat();
    TownProgress& progress = _towns[TownKey(map, town)];
    // Must be read before _beaten is updated below, or it would never be true. With 3 matches, 2
    // wins beat the town; a later series with 1 win lowers neither its stars nor its flag.
    end.firstTime = end.beaten && !progress._beaten;
    progress._stars = std::max(progress._stars, end.wins);
    progress._beaten = progress._beaten || end.beaten;
    // This destroys what series refers to, so the wins are counted before it.
    _series.erase(ToString(map.Form()));
    return end;
}

ZQ_JSON_DEFINE_FIELDS(TourProgress, _towns, _cards, _series)
ZQ_JSON_DEFINE_FIELDS(TownProgress, _stars, _beaten)
ZQ_JSON_DEFINE_FIELDS(TourSeries, _town, _results)

}  // namespace ZQ::App
