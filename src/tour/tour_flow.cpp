/*
 * Keeps one shared record of the tour match in play and moves between the map and the table around
 * it. PlayNext fills the record and loads the table, whose scene reads its characters back through
 * SeatPlan; RecordResult then settles the match and the map collects the series' end with
 * TakeSeriesEnd. The record is a single static, so PlayNext has to run before the table scene is
 * built.
 */
#include "tour/tour_flow.h"

#include <algorithm>

#include "ui/menu/menu_music.h"
#include "ui/scene_loader.h"
#include "ui/ui_controller.h"

namespace ZQ::UI {
namespace {

struct State {
    GameMode form = GameMode::Paulista;
    std::string town;
    // Stays -1 until PlayNext has run, which Playing answers with null.
    int match = -1;
    bool recorded = false;
    bool goesOn = false;
    // Filled by RecordResult and emptied again by TakeSeriesEnd.
    std::optional<App::SeriesEnd> ended;
};

State& Current() {
    static State state;
    return state;
}

// The scene's screen, unless the loading overlay already showed it (showing it again rebuilds it).
void ShowScreen(UIScreen id) {
    UIController& screens = UIController::Main();
    const auto& listed = screens.Screens();
    const bool shown = std::any_of(listed.begin(), listed.end(), [id](UIScreenBase* s) { return s->ScreenId() == id && s->visible; });
    if (!shown) screens.UpdateSceneScreens(id, nullptr);
}

}  // namespace

GameMode TourFlow::Form() { return Current().form; }
void TourFlow::SetForm(GameMode form) { Current().form = form; }
const App::TourMap* TourFlow::Map() { return App::TourMap::Of(Current().form); }

void TourFlow::Open(GameMode form) {
    SetForm(form);
    SceneLoader::Load(ZQ_Scenes::TOUR, [] { ShowScreen(UIScreen::TOUR); });
}

void TourFlow::PlayNext(const std::string& town) {
    const App::TourMap* map = Map();
    const App::TourTown* t = map ? map->Town(town) : nullptr;
    if (!t) return;
    State& s = Current();
    s.town = town;
    s.match = App::TourProgress::Load().NextMatch(*map, town);
    // Clearing this lets RecordResult accept the new match; left set, the new result would be
    // dropped.
    s.recorded = false;
    s.goesOn = false;
    s.ended.reset();
    const App::TourMatch& m = t->_matches[static_cast<std::size_t>(s.match)];
    // The tour's own options for this match, never stored over the player's.
    GameSetup::GameMode = s.form;
    GameSetup::RegisterSettings(m._seats, 1, t->Deck(), IronHandType::Visible, TableType::Classic, false);
    SceneLoader::Load(ZQ_Scenes::TOUR_TABLE, [] {
        MenuMusic::Stop();
        ShowScreen(UIScreen::GAME);
    });
}

void TourFlow::BackToMap() { SceneLoader::Load(ZQ_Scenes::TOUR, [] { ShowScreen(UIScreen::TOUR); }); }

const App::TourMatch* TourFlow::Playing() {
    const App::TourMap* map = Map();
    // The town is looked up in the map of the current form, so a SetForm after the match can leave
    // it unfound.
    const App::TourTown* t = map ? map->Town(Current().town) : nullptr;
    const int i = Current().match;
    if (!t || i < 0 || i >= static_cast<int>(t->_matches.size())) return nullptr;
    return &t->_matches[static_cast<std::size_t>(i)];
}

const std::string& TourFlow::PlayingTown() { return Current().town; }
int TourFlow::PlayingIndex() { return Current().match; }

std::vector<std::string> TourFlow::SeatPlan() {
    const App::TourMatch* m = Playing();
    return m ? m->_characters : std::vector<std::string>{};
}

void TourFlow::RecordResult(bool won) {
    State& s = Current();
    const App::TourMap* map = Map();
    // A repeated call stops here, so one match can't enter the series twice.
    if (s.recorded || !map || !Playing()) return;
    s.recorded = true;
    App::TourProgress progress = App::TourProgress::Load();
    s.ended = progress.RecordMatch(*map, s.town, won);
    // Kept apart from ended because TakeSeriesEnd empties that one, which would then look like a
    // series still running.
    s.goesOn = !s.ended.has_value();
    progress.Save();
}

bool TourFlow::SeriesGoesOn() { return Current().goesOn; }

std::optional<App::SeriesEnd> TourFlow::TakeSeriesEnd() { return std::exchange(Current().ended, std::nullopt); }

}  // namespace ZQ::UI
