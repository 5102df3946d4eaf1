/*
 * Draws the tour's map for one form and leads from it to the town popup, the card album and the
 * menu. The constructor lays out the fixed parts; OnInitialize then shows the form held by
 * TourFlow and announces a series that has just ended. ShowForm is the one way to change form: it
 * stores the choice in TourFlow, then has BuildTowns clear the pins and rebuild road, towns and
 * totals from freshly loaded progress.
 */
#include "tour/ui_tour_screen.h"

#include <cmath>

#include "ai/character.h"
#include "app/match_settings_link.h"
#include "app/tour_progress.h"
#include "ui/backble_object.h"
#include "ui/menu/menu_music.h"
#include "ui/scene_loader.h"
#include "ui/splash/ui_seasonal_images_settings.h"
#include "tour/tour_flow.h"
#include "tour/ui_character_card.h"
#include "tour/ui_town_popup.h"
#include "ui/ui_controller.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_generic_popup_message.h"
#include "ui/ui_texts.h"

namespace ZQ::UI {

using namespace Platform;

namespace {
// Town positions are fractions of this size, so changing it moves the pins along with the picture.
constexpr Vec2 MAP_SIZE{1000, 1150};
constexpr float PIN = 140;
}  // namespace

UITourScreen::UITourScreen() : UIScreenBase("Tour", UIScreen::TOUR) {
    Stretch();
    auto* felt = Add<UIImage>("Table", "Table/table_classic");
    felt->Stretch();
    auto* frame = Add<UIImage>("Frame", UISeasonalImagesSettings::Current().GetTableFrame(TableType::Classic));
    frame->Stretch();
    BuildTop();
    _map = Add<UIImage>("Map");
    _map->SetAnchors({0.5f, 0}, {0.5f, 0});
    _map->pivot = {0.5f, 0};
    _map->position = {0, MAP_TOP};
    _map->size = MAP_SIZE;
    _pins = _map->Add<UINode>("Towns");
    _pins->Stretch();
    _cards = AddRaisedButton(this, "Cards", Color::Rgb(0x6a1b9a), {760, 140}, "");
    _cards->SetAnchors({0.5f, 1}, {0.5f, 1});
    _cards->pivot = {0.5f, 1};
    _cards->position = {0, -70};
    FitText(_cards->Label(), 28);
    // The album is created further down; this works because the member is read at the tap, not
    // here.
    _cards->OnClick.Add([this] { _album->Open(); });
    // Created before the town popup and the album, since both take a reference to it.
    _card = Add<UICharacterCard>();
    _town = Add<UITownPopup>(*_card);
    _album = Add<UICardAlbum>(*_card);
    auto* back = Add<BackbleObject>();
    back->persistent = true;
    back->OnReturn.Add([] { GoBack(); });
    // Hidden until UIController shows it, which the map scene asks for on activation.
    visible = false;
}

void UITourScreen::BuildTop() {
    auto* back = AddRoundButton(this, "Back", "‹", 120);
    back->SetAnchors({0, 0}, {0, 0});
    back->pivot = {0, 0};
    back->position = {36, 40};
    back->OnClick.Add([] { GoBack(); });
    _title = Add<UIText>("Title");
    _title->SetAnchors({0.5f, 0}, {0.5f, 0});
    _title->pivot = {0.5f, 0};
    _title->position = {0, 50};
    _title->size = {700, 100};
    _title->fontSize = 64;
    _title->bold = true;
    _title->color = Style::GOLD;
    FitText(_title, 36);
    // The order of the pills matters: OnSelected and ShowForm both take index 0 as Paulista and 1
    // as Mineiro.
    _forms = Add<UIPillGroup>("Forms", std::vector<std::pair<std::string, std::string>>{{"Paulista", "txt_tour_form_paulista"}, {"Mineiro", "txt_tour_form_mineiro"}},
                              320.0f);
    _forms->SetAnchors({0.5f, 0}, {0.5f, 0});
    _forms->pivot = {0.5f, 0};
    _forms->position = {0, 170};
    _forms->OnSelected.Add([this](int i) { ShowForm(i == 1 ? GameMode::Mineiro : GameMode::Paulista); });
    _stars = Add<UIText>("Stars");
    _stars->SetAnchors({0.5f, 0}, {0.5f, 0});
    _stars->pivot = {0.5f, 0};
    _stars->position = {0, 285};
    _stars->size = {800, 60};
    _stars->fontSize = 38;
    _stars->color = Style::TEXT;
    _stars->rich = false;
}

void UITourScreen::OnInitialize() {
    UIScreenBase::OnInitialize();
    MenuMusic::Start();
    // Uses the form TourFlow holds, so coming back from a match shows the map it was played on,
    // and the announcement below finds its town there.
    ShowForm(TourFlow::Form());
    AnnounceSeriesEnd();
}

void UITourScreen::ShowForm(GameMode form) {
    TourFlow::SetForm(form);
    _forms->Select(form == GameMode::Mineiro ? 1 : 0);
    _title->SetText(ToUpperUtf8(Word(form == GameMode::Mineiro ? "txt_tour_title_mineiro" : "txt_tour_title_paulista")));
    _map->SetPicture(form == GameMode::Mineiro ? "Tour/map_mineiro" : "Tour/map_paulista");
    BuildTowns();
}

void UITourScreen::BuildTowns() {
    // Removes the road, pins, names and stars together, as they all hang under this node; without
    // it a change of form would pile one map on the other.
    _pins->ClearChildren();
    const App::TourMap* map = TourFlow::Map();
    if (!map) return;
    const App::TourProgress progress = App::TourProgress::Load();
    const auto& towns = map->Towns();
    // Turns a town's fractions into an offset from the map's centre: x 0.25 gives 250 - 500 =
    // -250, and y 0.5 gives 575 - 575 = 0.
    auto at = [](const App::TourTown& t) { return Vec2{t._x * MAP_SIZE.x - MAP_SIZE.x / 2, t._y * MAP_SIZE.y - MAP_SIZE.y / 2}; };
    // The road: dots from each town to the next, bright where the way is open.
    for (std::size_t i = 0; i + 1 < towns.size(); ++i) {
        const Vec2 a = at(towns[i]), b = at(towns[i + 1]);
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        // The far town decides the colour of a stretch, so the road into a locked town stays dim.
        const bool open = progress.Open(*map, towns[i + 1]._id);
        // One step per 36 units, rounded down: a length of 200 gives 5 steps of 40 with dots at 1
        // to 4, leaving both town centres free. Below 72 there are no dots, and below 36 the count
        // is 0 but the loop never runs, so nothing is divided by it.
        const int dots = static_cast<int>(length / 36);
        for (int k = 1; k < dots; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(dots);
            auto* dot = _pins->Add<UIImage>("Road");
            dot->position = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            dot->size = {14, 14};
            dot->cornerRadius = 7;
            dot->tint = open ? Color::Rgb(0x8d2b2b) : Color::Rgb(0x6d5d4b, 140);
        }
    }
    int stars = 0, total = 0;
    for (std::size_t i = 0; i < towns.size(); ++i) {
        const App::TourTown& t = towns[i];
        const bool open = progress.Open(*map, t._id);
        const bool beaten = progress.Beaten(*map, t._id);
        const int earned = progress.Stars(*map, t._id);
        stars += earned;
        // Each match counts for one star in the total, the same number as the row of stars over
        // the pin.
        total += static_cast<int>(t._matches.size());
        auto* pin = _pins->Add<UIButton>("Town_" + t._id, std::to_string(i + 1));
        pin->position = at(t);
        pin->size = {PIN, PIN};
        pin->cornerRadius = PIN / 2;
        // Beaten is tested before open, so a beaten town is gold; otherwise orange means open and
        // grey locked.
        pin->normalColor = beaten ? Style::GOLD : open ? Color::Rgb(0xe65100) : Color::Rgb(0x78909c);
        pin->pressedColor = Style::Darker(pin->normalColor, 0.15f);
        // A locked town takes no taps, which keeps its popup, and with it PlayNext, out of reach
        // from the map.
        pin->interactable = open;
        pin->Label()->fontSize = 64;
        pin->Label()->bold = true;
        pin->Label()->color = beaten ? Style::TEXT_DARK : Style::TEXT;
        // The id is copied into the handler, which runs long after the loop's reference is gone.
        pin->OnClick.Add([this, id = t._id] { OpenTown(id); });
        auto* name = _pins->Add<UIImage>("Name_" + t._id);
        // The plate's centre lies 70 + 40 = 110 below the pin's centre.
        name->position = {pin->position.x, pin->position.y + PIN / 2 + 40};
        name->size = {300, 64};
        name->cornerRadius = 32;
        name->tint = Color::Rgb(0x000000, open ? 150 : 90);
        auto* label = name->Add<UIText>("Label", open ? t._name : t._name + "  ·  " + Word("txt_tour_town_locked"));
        label->Stretch(6);
        label->fontSize = 32;
        label->bold = true;
        label->rich = false;
        label->color = open ? Style::TEXT : Style::TEXT_MUTED;
        FitText(label, 20);
        for (int k = 0; k < static_cast<int>(t._matches.size()); ++k) {
            auto* star = _pins->Add<UIImage>("Star", k < earned ? "Tour/star_on" : "Tour/star_off");
            // Centres the row over the pin at a step of 50: three matches give offsets -50, 0 and
            // 50, four give -75, -25, 25 and 75. Vertically the stars sit 70 + 8 = 78 above the
            // pin's centre.
            star->position = {pin->position.x + (static_cast<float>(k) - (static_cast<float>(t._matches.size()) - 1) / 2) * 50, pin->position.y - PIN / 2 - 8};
            star->size = {52, 52};
        }
    }
    _stars->SetText(WordFormat("txt_tour_stars", {std::to_string(stars), std::to_string(total)}));
    int cards = 0;
    // Counts over all characters, not just those met in this form, so switching forms leaves the
    // number as it is.
    for (const Character* c : Character::All()) cards += progress.HasCard(c->Id()) ? 1 : 0;
    _cards->Label()->SetText(WordFormat("txt_tour_cards", {std::to_string(cards), std::to_string(Character::All().size())}));
}

// Finds the pin by the name BuildTowns gave it, so the two prefixes must match. Don't hold the
// pointer across ShowForm, which clears the pins and makes new ones.
UIButton* UITourScreen::TownPin(const std::string& town) const { return dynamic_cast<UIButton*>(_pins->Find("Town_" + town)); }

void UITourScreen::OpenTown(const std::string& town) {
    if (const App::TourMap* map = TourFlow::Map()) _town->Open(*map, town);
}

void UITourScreen::AnnounceSeriesEnd() {
    // Taken before the checks below, so the end is used up even when nothing can be announced.
    const auto end = TourFlow::TakeSeriesEnd();
    const App::TourMap* map = TourFlow::Map();
    const App::TourTown* town = map ? map->Town(TourFlow::PlayingTown()) : nullptr;
    if (!end || !town) return;
    std::string body = WordFormat("txt_tour_series_stars", {town->_name, std::to_string(end->wins)});
    if (end->beaten) {
        // The following town on the road. With five towns, beating index 2 gives 3 and names that
        // town as open; beating index 4 gives 5, past the end, and announces the whole tour as
        // beaten. A town beaten again adds neither line.
        const int next = map->IndexOf(town->_id) + 1;
        if (end->firstTime && next < static_cast<int>(map->Towns().size())) {
            body += "\n" + WordFormat("txt_tour_series_next-open", {map->Towns()[static_cast<std::size_t>(next)]._name});
        } else if (end->firstTime) {
            body += "\n" + Word("txt_tour_series_all-beaten");
        }
    } else {
        body += "\n" + WordFormat("txt_tour_series_not-beaten", {std::to_string(town->WinsToBeat())});
    }
    UIGenericPopupMessage::Instance()->Show(Word(end->beaten ? "txt_tour_series_beaten-title" : "txt_tour_series_title"), body, std::function<void()>{});
}

void UITourScreen::GoBack() {
    // The tour's matches set their own options; the menu shows the player's again.
    App::MatchSettingsLink::LoadStoredOptions();
    SceneLoader::Load(ZQ_Scenes::MAIN_MENU, [] {
        UIController& screens = UIController::Main();
        // The menu may already be on screen by the time this runs; asking for it again would
        // rebuild it, so it is left alone.
        for (UIScreenBase* s : screens.Screens())
            if (s->ScreenId() == UIScreen::MAIN_MENU && s->visible) return;
        screens.UpdateSceneScreens(UIScreen::MAIN_MENU, nullptr);
    });
}

}  // namespace ZQ::UI
