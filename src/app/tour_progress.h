// How far the player has come on the tours: for each town (of either form), the best number of
// stars (matches won in one series of its matches) and whether it is beaten; the character cards
// collected (one for every character beaten in a match); and the series under way in each form,
// which a player who leaves comes back to. It lives in the preferences store under one key, so it
// stays with the player's other settings and survives reinstalling the game in the same folder.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/tour_map.h"
#include "core/json_fwd.h"
#include "core/key_value_store.h"

namespace ZQ::App {

struct TownProgress {
    int _stars = 0;
    bool _beaten = false;
};
ZQ_JSON_RECORD(TownProgress)

struct TourSeries {
    std::string _town;
    std::vector<bool> _results;  // the matches played so far, in order: won or not
};
ZQ_JSON_RECORD(TourSeries)

// What a series came to once its last match was played.
struct SeriesEnd {
    int wins = 0;
    bool beaten = false;     // this series beat the town
    bool firstTime = false;  // and it had never been beaten before: the next town opens
};

class TourProgress {
public:
    static constexpr const char* KEY = "Tour_Progress";
    // Where a stored progress that could not be read is kept before anything overwrites it.
    static constexpr const char* KEY_UNREADABLE = "Tour_Progress_Unreadable";

    static TourProgress Load(Core::KeyValueStore& store = Core::KeyValueStore::Main());
    bool Save(Core::KeyValueStore& store = Core::KeyValueStore::Main()) const;

    int Stars(const TourMap& map, const std::string& town) const;
    bool Beaten(const TourMap& map, const std::string& town) const;
    // A town is open when it is the first or the one before it is beaten.
    bool Open(const TourMap& map, const std::string& town) const;
    int TotalStars(const TourMap& map) const;
    bool HasCard(const std::string& character) const;
    const std::vector<std::string>& Cards() const { return _cards; }

    // The series under way in the map's form, if any.
    const TourSeries* Series(const TourMap& map) const;
    // The next match of the town's series (a new series when none is under way there).
    int NextMatch(const TourMap& map, const std::string& town) const;
    // Starts the town's series again from its first match.
    void StartSeries(const TourMap& map, const std::string& town);
    // Records the next match of the town's series: a won match collects the cards of the
    // characters it beat. When it was the series' last match the series ends, and so does this.
    std::optional<SeriesEnd> RecordMatch(const TourMap& map, const std::string& town, bool won);

    ZQ_JSON_FRIEND_RECORD(TourProgress)

private:
    static std::string TownKey(const TourMap& map, const std::string& town);

    std::map<std::string, TownProgress> _towns;  // by "<form>/<town>"
    std::vector<std::string> _cards;
    std::map<std::string, TourSeries> _series;   // by form
};

}  // namespace ZQ::App
