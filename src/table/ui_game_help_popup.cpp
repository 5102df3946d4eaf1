/*
 * Builds a help panel that slides in from the left, with one list of entries per form of the game
 * and a set of pages laid over them. Opening it picks the list for the current form; an entry then
 * shows its page by index and hides the others. The blocker, the close button and the back action
 * all end in the same closing slide, which hides everything once it is done. Pages are built once
 * and shared by both lists, so the page ids used by the entries must match the slots filled in the
 * page table.
 */
#include "table/ui_game_help_popup.h"

#include <optional>
#include <string>

#include "table/ui_game_help_popup_bigger_card.h"
#include "table/ui_game_help_popup_vira_card.h"
#include "ui/ui_texts.h"

namespace ZQ::Table {

using namespace Platform;
namespace Style = UI::Style;

namespace {
constexpr float LIST_TOP = 300, ENTRY_STEP = 150;

// What the rule pages of the form being played fill in, from its rules record: {0} the stakes
// ("1 › 3 › 6 › 9 › 12"), {1} the hand-of-eleven score, {2} the stake it is played for, {3} the
// set points, {4} the first stake.
std::vector<std::string> StakeArgs() {
    // Without stored settings or stakes, five empty strings are returned, so every placeholder
    // still has an argument.
    const std::optional<GameSettings> s = GameSetup::LoadGameSettings();
    if (!s || s->TrucoPoints().empty()) return {"", "", "", "", ""};
    const auto& p = s->TrucoPoints();
    std::string ladder;
    // The separator goes before each stake but the first, so 1, 3, 6 gives "1 › 3 › 6".
    for (std::size_t i = 0; i < p.size(); ++i) ladder += (i ? " › " : "") + std::to_string(p[i]);
    // The second stake, such as 3 in 1, 3, 6, 9, 12; a ladder with a single stake falls back to
    // that one.
    const std::string next = std::to_string(p.size() > 1 ? p[1] : p[0]);
    return {ladder, std::to_string(s->HandOf11Value()), next, std::to_string(s->MaxSetPoints()), std::to_string(p[0])};
}
}  // namespace

UIGameHelpPopup::UIGameHelpPopup() : UINode("GameHelp") {
    Stretch();
    order = 520;
    _uiBloker = Style::AddBlocker(this);
    _uiBloker->OnTap.Add([this] { HideMenu(); });
    BuildMenu();
    BuildPages();
    _back = _sideMenu->Add<UI::BackbleObject>();
    _back->OnReturn.Add([this] { HideMenu(); });

    // Closed: blocker and menu hidden, the menu one width left of where it opens.
    _uiBloker->visible = false;
    _sideMenu->visible = false;
    _sideMenu->position.x = _rectStartPosition - MENU_WIDTH;
    ShowFormEntries();
}

void UIGameHelpPopup::BuildMenu() {
    _sideMenu = Add<UINode>("SideMenu");
    _sideMenu->SetAnchors({0, 0}, {0, 1});
    _sideMenu->pivot = {0, 0.5f};
    _sideMenu->size = {MENU_WIDTH, 0};
    _rectStartPosition = 0;
    auto* edge = _sideMenu->Add<UIImage>("Edge");
    edge->Stretch();
    edge->tint = Style::PANEL_BORDER;
    edge->raycastTarget = true;
    auto* bg = edge->Add<UIImage>("Bg");
    bg->Stretch();
    // Six units narrower and shifted left by three, the fill stays flush on the left and leaves a
    // six-unit strip of the edge colour showing on the right.
    bg->size = {-6, 0};
    bg->position = {-3, 0};
    bg->tint = Style::PANEL;

    UI::Localize(Style::AddTitle(_sideMenu, "Title", 70, 64), KEY_TITLE);
    _formName = _sideMenu->Add<UIText>("Form");
    _formName->SetAnchors({0, 0}, {1, 0});
    _formName->pivot = {0.5f, 0};
    _formName->position = {0, 180};
    _formName->size = {-80, 56};
    _formName->fontSize = 40;
    _formName->color = Style::TEXT_MUTED;

    _listPaulista = _sideMenu->Add<UINode>("Paulista");
    _listPaulista->Stretch();
    _listMineiro = _sideMenu->Add<UINode>("Mineiro");
    _listMineiro->Stretch();
    // Both lists use rows 0 to 3 and overlap in place, which works because ShowFormEntries shows
    // only one of them. The cards page is the same for both forms; the other three entries lead to
    // pages of their own.
    _buttonsPaulista = {AddEntry(_listPaulista, "txt_game_help_cards_title", Cards, 0),
                        AddEntry(_listPaulista, "txt_game_help_vira_title", Vira, 1),
                        AddEntry(_listPaulista, "txt_game_help_truco_title", TrucoPaulista, 2),
                        AddEntry(_listPaulista, "txt_game_help_hand-of-11_title", HandOf11Paulista, 3)};
    _buttonsMineiro = {AddEntry(_listMineiro, "txt_game_help_cards_title", Cards, 0),
                       AddEntry(_listMineiro, "txt_game_help_fixed-manilhas_title", FixedManilhas, 1),
                       AddEntry(_listMineiro, "txt_game_help_truco_title", TrucoMineiro, 2),
                       AddEntry(_listMineiro, "txt_game_help_hand-of-10_title", HandOf11Mineiro, 3)};

    auto* close = Style::AddButton(_sideMenu, "Close", Style::ButtonRole::Neutral, {560, 120});
    close->SetAnchors({0.5f, 1}, {0.5f, 1});
    close->pivot = {0.5f, 1};
    close->position = {0, -80};
    UI::Localize(close->Label(), KEY_CLOSE);
    close->OnClick.Add([this] { HideMenu(); });
}

UIButton* UIGameHelpPopup::AddEntry(UINode* list, const char* key, int page, int row) {
    auto* b = Style::AddButton(list, "Entry" + std::to_string(row), Style::ButtonRole::Neutral, {MENU_WIDTH - 120, 124});
    b->SetAnchors({0.5f, 0}, {0.5f, 0});
    b->pivot = {0.5f, 0};
    // Rows are 150 apart and 124 high, leaving a gap of 26; row 3 starts at 300 + 3 * 150 = 750.
    b->position = {0, LIST_TOP + row * ENTRY_STEP};
    b->Label()->upperCase = false;
    b->Label()->align = TextAlign::Left;
    b->Label()->position = {40, 0};
    UI::Localize(b->Label(), key);
    auto* chevron = b->Add<UIText>("Chevron", "›");
    chevron->SetAnchors({1, 0.5f}, {1, 0.5f});
    chevron->position = {-50, -4};
    chevron->size = {60, 100};
    chevron->fontSize = 70;
    chevron->color = Style::GOLD;
    // The page id is captured by value, since the parameter is gone by the time the button is
    // clicked.
    b->OnClick.Add([this, page] { OpenPage(page); });
    return b;
}

void UIGameHelpPopup::BuildPages() {
    auto text = [this](const char* name, const char* title, const char* body, UIGameHelpPage::Args args = {}) {
        return _sideMenu->Add<UIGameHelpPage>(name, title, body, 0.0f, std::move(args));
    };
    // The new slots start as null, and the loops over the pages dereference each one without a
    // check. A page id added below PageCount therefore needs its slot filled here.
    infoScreens.resize(PageCount);
    infoScreens[Cards] = _sideMenu->Add<UIGameHelpBiggerCard>();
    infoScreens[Vira] = _sideMenu->Add<UIGameHelpViraCard>();
    auto* fixed = _sideMenu->Add<UIGameHelpPage>("FixedManilhas", "txt_game_help_fixed-manilhas_title",
                                                 "txt_game_help_fixed-manilhas_message", 200.0f);
    UIGameHelpPage::AddCardRows(fixed->Find("Pictures"), "Manilhas", {{"D7", "SA", "H7", "C4"}}, {128, 179}, 24);
    infoScreens[FixedManilhas] = fixed;
    // StakeArgs is passed as a function, not called here, so building the page doesn't fix the
    // stakes in its text.
    infoScreens[TrucoPaulista] = text("TrucoPaulista", "txt_game_help_truco_title", "txt_game_help_truco_message", StakeArgs);
    infoScreens[TrucoMineiro] = text("TrucoMineiro", "txt_game_help_truco_title", "txt_game_help_truco_message", StakeArgs);
    infoScreens[HandOf11Paulista] = text("HandOf11Paulista", "txt_game_help_hand-of-11_title", "txt_game_help_hand-of-11_message", StakeArgs);
    // The body text is shared with the other form's page; the title differs, and the score comes
    // from the arguments.
    infoScreens[HandOf11Mineiro] = text("HandOf11Mineiro", "txt_game_help_hand-of-10_title", "txt_game_help_hand-of-11_message", StakeArgs);
    // Pages sit under the menu's title, over the entries.
    for (UIGameHelpPage* p : infoScreens) {
        p->SetAnchors({0, 0}, {1, 1});
        // 250 units shorter and moved down by 125, a page keeps its bottom edge and leaves the top
        // 250 free. The title and the form name, which ends at 180 + 56 = 236, stay visible, while
        // the entries starting at 300 are covered.
        p->size = {-6, -250};
        p->position = {-3, 125};
    }
}

void UIGameHelpPopup::ShowFormEntries() {
    // Any mode other than Paulista gets the Mineiro list and name.
    const bool paulista = GameSetup::GameMode == GameMode::Paulista;
    _listPaulista->visible = paulista;
    _listMineiro->visible = !paulista;
    _formName->SetText(UI::Word(paulista ? "txt_game_help_form_paulista" : "txt_game_help_form_mineiro"));
}

void UIGameHelpPopup::ShowMenu() {
    // Chosen again at each opening, as the form may have changed since the popup was built.
    ShowFormEntries();
    _sideMenu->visible = true;
    _uiBloker->visible = true;
    if (Sliding()) return;
    _slide = _sideMenu->DoMove({_rectStartPosition, _sideMenu->position.y}, _sideMenuTweenTime).SetEase(Ease::OutCubic);
}

void UIGameHelpPopup::HideMenu() {
    if (Sliding()) return;
    // Hiding waits for the end of the slide, so the panel stays visible on its way out. The pages
    // are hidden too, so the next opening starts at the list of entries.
    _slide = _sideMenu->DoMove({_rectStartPosition - MENU_WIDTH, _sideMenu->position.y}, _sideMenuTweenTime)
                 .SetEase(Ease::InCubic)
                 .OnComplete([this] {
                     _uiBloker->visible = false;
                     for (UIGameHelpPage* p : infoScreens) p->visible = false;
                     _sideMenu->visible = false;
                 });
}

void UIGameHelpPopup::OpenPage(int page) {
    // An index outside the table is ignored before anything is hidden, leaving the page on view as
    // it was.
    if (page < 0 || page >= static_cast<int>(infoScreens.size())) return;
    for (UIGameHelpPage* p : infoScreens) p->visible = false;
    // OnShow runs before the page becomes visible, so whatever it sets up is in place when the
    // page appears.
    infoScreens[page]->OnShow();
    infoScreens[page]->visible = true;
}

}  // namespace ZQ::Table
