// The tour as the player goes through it: which form's map is shown, the town and match being
// played, the match options and characters of that match, its result written to the progress once,
// and the way back to the map (where a series that just ended is announced). The map, the town
// popup, the tour's table and its end screen all go through here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/tour_progress.h"
#include "engine/game_setup.h"

namespace ZQ::UI {

class TourFlow {
public:
    // The form whose tour the map shows (the menu's form when the tour opens).
    static GameMode Form();
    static void SetForm(GameMode form);
    static const App::TourMap* Map();

    // From the main menu: the map of the chosen form, through the loading overlay.
    static void Open(GameMode form);
    // Plays the next match of the town's series on the tour's table.
    static void PlayNext(const std::string& town);
    // Back to the map, from the table (leaving or after the end screen).
    static void BackToMap();

    // The match being played, and the town it belongs to.
    static const App::TourMatch* Playing();
    static const std::string& PlayingTown();
    static int PlayingIndex();
    // The characters by seat of the match being played ("" for the player and empty seats).
    static std::vector<std::string> SeatPlan();
    // The match's result, written to the progress the first time only.
    static void RecordResult(bool won);
    // Whether the series has a further match after the one just played.
    static bool SeriesGoesOn();
    // A series that ended with the match just played, once.
    static std::optional<App::SeriesEnd> TakeSeriesEnd();
};

}  // namespace ZQ::UI
