/*
 * Shows a town's series match by match and starts the next one. Open loads the progress, fills the
 * title and summary, and has AddMatchRow build a row per match with its faces, names and result.
 * The Play button hands the town's id to TourFlow, which works out the match to play by itself; a
 * tap on a face opens the shared character card.
 */
#include "tour/ui_town_popup.h"

#include "ai/character.h"
#include "ui/profile/ui_profile_image.h"
#include "tour/tour_flow.h"
#include "tour/ui_character_card.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_texts.h"

namespace ZQ::UI {

using namespace Platform;

namespace {
constexpr float ROW_HEIGHT = 230, FACE = 124;
}

UITownPopup::UITownPopup(UICharacterCard& card) : UIMenuPopup("TownPopup", {980, 1300}, ""), _card(card) {
    _summary = Content()->Add<UIText>("Summary");
    _summary->SetAnchors({0, 0}, {1, 0});
    _summary->pivot = {0.5f, 0};
    _summary->position = {0, 150};
    _summary->size = {-80, 60};
    _summary->fontSize = 36;
    _summary->color = Style::TEXT_MUTED;
    _rows = Content()->Add<UINode>("Matches");
    _rows->SetAnchors({0, 0}, {1, 0});
    _rows->pivot = {0.5f, 0};
    _rows->position = {0, 240};
    // A starting height for three rows, 690; Open sets it to the real number of matches.
    _rows->size = {-60, ROW_HEIGHT * 3};
    _play = AddRaisedButton(Content(), "Play", Color::Rgb(0xe65100), {640, 150}, "");
    _play->SetAnchors({0.5f, 1}, {0.5f, 1});
    _play->pivot = {0.5f, 1};
    _play->position = {0, -60};
    FitText(_play->Label(), 30);
    _play->OnClick.Add([this] {
        // Stops a second tap from starting the match twice while the scene loads; Open turns the
        // button on again.
        _play->interactable = false;
        TourFlow::PlayNext(_town);
    });
}

void UITownPopup::Open(const App::TourMap& map, const std::string& town) {
    const App::TourTown* t = map.Town(town);
    // An unknown town leaves the popup as it was, without showing it.
    if (!t) return;
    _town = town;
    Show();
    Title()->SetText(ToUpperUtf8(t->_name));
    const App::TourProgress progress = App::TourProgress::Load();
    const App::TourSeries* series = progress.Series(map);
    // The progress gives one running series for the map. If it belongs to another town its results
    // must not mark these rows, so it is dropped here.
    if (series && series->_town != town) series = nullptr;
    const int next = progress.NextMatch(map, town);
    _summary->SetText(WordFormat("txt_tour_town_summary", {std::to_string(progress.Stars(map, town)), std::to_string(t->_matches.size()),
                                                           std::to_string(t->WinsToBeat())}));
    _rows->ClearChildren();
    for (std::size_t i = 0; i < t->_matches.size(); ++i) AddMatchRow(t->_matches[i], static_cast<int>(i), next, progress, series);
    _rows->size.y = ROW_HEIGHT * static_cast<float>(t->_matches.size());
    // next counts from 0 and the label from 1, so index 1 of three matches reads as 2 and 3.
    _play->Label()->SetText(WordFormat("txt_tour_play-match", {std::to_string(next + 1), std::to_string(t->_matches.size())}));
    _play->interactable = true;
}

// Builds one row from left to right: faces, then the text naming them, then the result at the
// right edge. The index counts from 0, and series is null when no series is running in this town.
void UITownPopup::AddMatchRow(const App::TourMatch& match, int index, int next, const App::TourProgress& progress, const App::TourSeries* series) {
    auto* row = _rows->Add<UIImage>("Match" + std::to_string(index + 1));
    row->SetAnchors({0, 0}, {1, 0});
    row->pivot = {0.5f, 0};
    row->position = {0, ROW_HEIGHT * static_cast<float>(index)};
    // Rows step by 230 but are 206 high, which leaves a gap of 24; the third starts at 460.
    row->size = {0, ROW_HEIGHT - 24};
    row->tint = index == next ? Color::Rgb(0xf9d56e, 60) : Style::PANEL_INSET;
    row->cornerRadius = 28;
    // Partners first, then the characters played against.
    std::vector<std::string> names;
    float x = 30;
    auto face = [&](const std::string& id, bool partner) {
        const Character* c = Character::Find(id);
        // An id without a character adds no face, no name and no space.
        if (!c) return;
        auto* b = row->Add<UIButton>("Card_" + id, "");
        b->SetAnchors({0, 0.5f}, {0, 0.5f});
        b->pivot = {0, 0.5f};
        b->position = {x, 0};
        b->size = {FACE, FACE};
        b->cornerRadius = 28;
        b->normalColor = partner ? Color::Rgb(0x2e7d32) : Color::Rgb(0xc62828);
        b->Label()->visible = false;
        auto* img = b->Add<UIProfileImage>("Face");
        img->Stretch(6);
        img->cornerRadius = 26;
        img->UpdateAvatar(c->Avatar());
        const bool collected = progress.HasCard(id);
        b->OnClick.Add([this, c, collected] { _card.Open(*c, collected); });
        // Moves the pen for the next face: 30, then 30 + 124 + 12 = 166, then 302. The text below
        // starts from where it ends.
        x += FACE + 12;
        names.push_back(c->Name());
    };
    std::vector<std::string> partners, opponents;
    // Partners sit at the even seats from 2 on, so six seats give 2 and 4. Seat 0 is left out, and
    // empty seats are skipped.
    for (std::size_t seat = 2; seat < match._characters.size(); seat += 2)
        if (!match._characters[seat].empty()) partners.push_back(match._characters[seat]);
    for (const std::string& id : partners) face(id, true);
    // Marks where partners end in names, so it has to be read before the opponents are added. With
    // one partner and two opponents it is 1: the first name goes to one side, the other two are
    // joined as "B & C".
    const std::size_t partnerNames = names.size();
    for (const std::string& id : match.Opponents()) face(id, false);
    auto join = [](std::vector<std::string>::const_iterator a, std::vector<std::string>::const_iterator b) {
        std::string text;
        for (auto it = a; it != b; ++it) text += (text.empty() ? "" : " & ") + *it;
        return text;
    };
    const std::string against = join(names.begin() + static_cast<long>(partnerNames), names.end());
    // Without a partner found the wording names the opponents alone.
    const std::string text = partnerNames ? WordFormat("txt_tour_match_with", {join(names.begin(), names.begin() + static_cast<long>(partnerNames)), against})
                                          : WordFormat("txt_tour_match_against", {against});
    auto* label = row->Add<UIText>("Text", text);
    label->SetAnchors({0, 0}, {1, 1});
    label->pivot = {0, 0.5f};
    label->position = {x + 10, 0};
    // Takes off the faces on the left and 150 for the result on the right. After three faces x is
    // 438, so the text starts at 448 and is 598 narrower than the row.
    label->size = {-(x + 10) - 150, -20};
    label->fontSize = 34;
    label->align = TextAlign::Left;
    label->rich = false;
    FitText(label, 24);
    std::string mark;
    Color colour = Style::TEXT_MUTED;
    // Results are stored in match order, so with two of them rows 0 and 1 show won or lost. This
    // comes before the test for next, so a row with a result never reads as the next match; rows
    // further on keep an empty mark.
    if (series && index < static_cast<int>(series->_results.size())) {
        const bool won = series->_results[static_cast<std::size_t>(index)];
        mark = Word(won ? "txt_tour_match_won" : "txt_tour_match_lost");
        colour = won ? Style::GOLD : Color::Rgb(0xef9a9a);
    } else if (index == next) {
        mark = Word("txt_tour_match_next");
        colour = Style::TEXT;
    }
    auto* result = row->Add<UIText>("Result", mark);
    result->SetAnchors({1, 0.5f}, {1, 0.5f});
    result->pivot = {1, 0.5f};
    result->position = {-24, 0};
    result->size = {130, 60};
    result->fontSize = 32;
    result->bold = true;
    result->color = colour;
    FitText(result, 22);
}

}  // namespace ZQ::UI
