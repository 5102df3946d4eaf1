/*
 * Shows one character's card, and an album grid of all characters from which a card opens. Both
 * popups build their fixed nodes in the constructor and fill in what changes in Open. The album
 * loads the tour progress to learn which cards are collected and passes that answer on to the
 * card, which does no lookup itself.
 */
#include "tour/ui_character_card.h"

#include "app/tour_progress.h"
#include "i18n/language_manager.h"
#include "ui/profile/ui_profile_image.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_texts.h"

namespace ZQ::UI {

using namespace Platform;

namespace {

// Places a line at y below the parent's top, across its width less 80, which leaves 40 on each
// side. The box is 1.5 times the font size high, so size 60 gives 90; callers with longer texts
// raise size.y afterwards.
UIText* AddLine(UINode* parent, const std::string& name, float y, float fontSize, Color color, bool bold = false) {
    auto* t = parent->Add<UIText>(name);
    t->SetAnchors({0, 0}, {1, 0});
    t->pivot = {0.5f, 0};
    t->position = {0, y};
    t->size = {-80, fontSize * 1.5f};
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->rich = false;
    return t;
}

// A card's face: the avatar, darkened with a question mark over it until collected.
UIProfileImage* AddFace(UINode* parent, float side) {
    auto* ring = parent->Add<UIImage>("Ring");
    // The ring is 16 larger than the face and the face is inset by 8 on each side, so a side of
    // 420 gives a ring of 436 and a face of 420.
    ring->size = {side + 16, side + 16};
    ring->cornerRadius = 44;
    ring->tint = Style::GOLD;
    auto* face = ring->Add<UIProfileImage>("Face");
    face->Stretch(8);
    face->cornerRadius = 38;
    return face;
}

}  // namespace

std::string StyleNameKey(const std::string& style) { return "txt_style_" + style; }
std::string StyleAboutKey(const std::string& style) { return "txt_style_" + style + "_about"; }

UICharacterCard::UICharacterCard() : UIMenuPopup("CharacterCard", {880, 1420}, "txt_tour_card_title") {
    order = 560;
    _face = AddFace(Content(), 420);
    // AddFace returns the inner face, which only stretches within the ring, so it is the ring that
    // has to be positioned.
    UINode* ring = _face->Parent();
    ring->SetAnchors({0.5f, 0}, {0.5f, 0});
    ring->pivot = {0.5f, 0};
    ring->position = {0, 170};
    _mystery = ring->Add<UIText>("Mystery", "?");
    _mystery->Stretch();
    _mystery->fontSize = 220;
    _mystery->bold = true;
    _mystery->color = Color::Rgb(0xffffff, 200);
    _name = AddLine(Content(), "Name", 630, 60, Style::GOLD, true);
    FitText(_name, 34);
    _town = AddLine(Content(), "Town", 720, 38, Style::TEXT_MUTED);
    auto* levels = Content()->Add<UINode>("Level");
    levels->SetAnchors({0.5f, 0}, {0.5f, 0});
    levels->pivot = {0.5f, 0};
    levels->position = {0, 790};
    // Room for five stars at a step of 70: the fifth starts at 280 and ends at 346 of 350. The
    // loop below counts to MAX_LEVEL, so a change of that constant needs this width changed too,
    // or the row is no longer centred.
    levels->size = {5 * 70.0f, 66};
    for (int i = 0; i < Expert::Persona::MAX_LEVEL; ++i) {
        auto* star = levels->Add<UIImage>("Star" + std::to_string(i), "Tour/star_off");
        star->SetAnchors({0, 0.5f}, {0, 0.5f});
        star->pivot = {0, 0.5f};
        star->position = {i * 70.0f, 0};
        star->size = {66, 66};
        _level.push_back(star);
    }
    _style = AddLine(Content(), "Style", 880, 46, Style::TEXT, true);
    _about = AddLine(Content(), "About", 950, 36, Style::TEXT_MUTED);
    _about->size.y = 110;
    _quote = AddLine(Content(), "Quote", 1075, 38, Style::TEXT);
    _quote->italic = true;
    _quote->size.y = 110;
    _footer = AddLine(Content(), "Footer", 1230, 34, Style::GOLD);
    _footer->size.y = 100;
}

void UICharacterCard::Open(const Character& c, bool collected) {
    // Only the address is kept, so the character must outlive the card's use of it.
    _shown = &c;
    Show();
    _face->UpdateAvatar(c.Avatar());
    _face->tint = collected ? Color::Rgb(0xffffff) : Color::Rgb(0x303030);
    _mystery->visible = !collected;
    _name->SetText(c.Name());
    _town->SetText(WordFormat("txt_tour_card_town", {c.Town()}));
    // A level of 3 lights stars 0, 1 and 2 and switches the rest off, which also clears what the
    // previous character left.
    for (int i = 0; i < static_cast<int>(_level.size()); ++i) _level[i]->SetPicture(i < c.Level() ? "Tour/star_on" : "Tour/star_off");
    _style->SetText(Word(StyleNameKey(c.StyleId())));
    _about->SetText(Word(StyleAboutKey(c.StyleId())));
    // The language is read at each opening, so the quote follows a change of language.
    _quote->SetText("“" + c.Line(CharacterMoment::Greeting, I18n::LanguageManager::CurrentLanguage()) + "”");
    _footer->SetText(Word(collected ? "txt_tour_card_collected" : "txt_tour_card_to-collect"));
}

UICardAlbum::UICardAlbum(UICharacterCard& card) : UIMenuPopup("CardAlbum", {980, 1560}, "txt_tour_album_title"), _card(card) {
    _scroll = Content()->Add<UIScrollView>("Scroll");
    _scroll->SetAnchors({0, 0}, {1, 1});
    _scroll->pivot = {0.5f, 0};
    _scroll->position = {0, 170};
    _scroll->size = {-40, -210};
    _grid = AddScrollList(_scroll, "Grid", UILayout::Kind::Grid);
    _grid->cellSize = {210, 270};
    _grid->spacing = 20;
    _grid->padding = 14;
}

void UICardAlbum::Open() {
    Show();
    // The cells are built anew at each opening, because a match played since may have won a card
    // and each cell fixes its collected state when it is made.
    _grid->ClearChildren();
    const App::TourProgress progress = App::TourProgress::Load();
    for (const Character* c : Character::All()) {
        const bool collected = progress.HasCard(c->Id());
        auto* cell = _grid->Add<UIButton>("Card_" + c->Id(), "");
        cell->normalColor = collected ? Color::Rgb(0x2e4a36) : Color::Rgb(0x000000, 90);
        cell->pressedColor = Color::Rgb(0x1b2e22);
        cell->cornerRadius = 28;
        cell->Label()->visible = false;
        auto* face = cell->Add<UIProfileImage>("Face");
        face->SetAnchors({0.5f, 0}, {0.5f, 0});
        face->pivot = {0.5f, 0};
        face->position = {0, 14};
        face->size = {170, 170};
        face->cornerRadius = 30;
        face->UpdateAvatar(c->Avatar());
        face->tint = collected ? Color::Rgb(0xffffff) : Color::Rgb(0x303030);
        // The name stays hidden in the grid until the card is won, though the card opened from the
        // cell does show it.
        auto* name = cell->Add<UIText>("Name", collected ? c->Name() : "?");
        name->SetAnchors({0, 1}, {1, 1});
        name->pivot = {0.5f, 1};
        name->position = {0, -8};
        name->size = {-16, 70};
        name->fontSize = 28;
        name->bold = true;
        name->rich = false;
        name->color = collected ? Style::TEXT : Style::TEXT_MUTED;
        // The pointer and the flag are captured by value, as both are locals of the loop; the card
        // popup is shared with the album's owner.
        cell->OnClick.Add([this, c, collected] { _card.Open(*c, collected); });
    }
}

}  // namespace ZQ::UI
