/*
 * Shows the rules of one game mode as a row of pages with a title, dots and arrows. Dots and
 * arrows only ask the pager to scroll; the title and the lit dot change when the pager reports
 * that a page change has ended, so drags and taps share one path. The mode is fixed at
 * construction and picks the localisation keys of the pages.
 */
#include "ui/info/ui_rules_popup.h"

#include <cctype>

#include "platform/text_fit.h"
#include "ui/analytics_sink.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_texts.h"

namespace ZQ::UI {

using namespace Platform;

namespace {
// The result ends localisation keys such as "txt_rules_page-1_" plus the mode, so those keys must
// be written in lower case.
std::string LowerName(GameMode mode) {
    std::string name = ToString(mode);
    for (auto& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}
}  // namespace

// Keys count from 1, so index 0 reads "txt_rules_title-1". The marker is replaced before the title
// is put in capitals, since afterwards the lower-case marker would no longer be found.
std::string UIRulesPopup::PageTitle(GameMode mode, int index) {
    std::string title = Word("txt_rules_title-" + std::to_string(index + 1));
    const std::string marker = "{set-point}";
    if (auto at = title.find(marker); at != std::string::npos)
        title.replace(at, marker.size(), Word("txt_rules_set-point_" + LowerName(mode)));
    return ToUpperUtf8(title);
}

UIRulesPopup::UIRulesPopup(GameMode mode)
    : UIMenuPopup(std::string("Rules") + ToString(mode), {960, 1640}, ""), gameMode(mode) {
    Title()->wrap = false;
    FitText(Title(), TITLE_MIN_SIZE)->SetMinSize(TITLE_MIN_SIZE);
    auto* form = AddLabel(Content(), "Form", mode == GameMode::Mineiro ? "txt_game_help_form_mineiro" : "txt_game_help_form_paulista", 36);
    form->SetAnchors({0, 0}, {1, 0});
    form->pivot = {0.5f, 0};
    form->position = {0, 142};
    form->size = {-120, 50};
    form->align = TextAlign::Center;
    form->color = Style::TEXT_MUTED;
    pageSlider = Content()->Add<PageScroller>("Pager");
    pageSlider->SetAnchors({0, 0}, {1, 1});
    pageSlider->pivot = {0.5f, 0};
    pageSlider->position = {0, 210};
    pageSlider->size = {-80, -210 - 220};
    const std::string form_ = LowerName(mode);
    for (int i = 0; i < PAGES; ++i) {
        UINode* page = pageSlider->AddPage("Page" + std::to_string(i + 1));
        auto* text = AddLabel(page, "Text", "txt_rules_page-" + std::to_string(i + 1) + "_" + form_, 42);
        text->Stretch(10);
        text->vAlign = TextVAlign::Top;
        FitText(text, 30);
    }
    auto* dots = Content()->Add<UINode>("Dots");
    dots->SetAnchors({0.5f, 1}, {0.5f, 1});
    dots->pivot = {0.5f, 1};
    dots->position = {0, -90};
    // Each dot has a slot 60 wide and stands at its middle: dot 0 at 30, dot 1 at 90.
    dots->size = {PAGES * 60.0f, 60};
    for (int i = 0; i < PAGES; ++i) {
        auto* dot = dots->Add<PageDot>("Dot" + std::to_string(i), i);
        dot->SetAnchors({0, 0.5f}, {0, 0.5f});
        dot->position = {30 + 60.0f * i, 0};
        dot->OnPressed.Add([this](int page) { pageSlider->ScrollToPage(page); });
        _dots.push_back(dot);
    }
    auto* prev = AddRoundButton(Content(), "Prev", "‹", 110);
    prev->SetAnchors({0, 1}, {0, 1});
    prev->pivot = {0, 1};
    prev->position = {50, -60};
    // No bounds are checked here: on the first page this asks for page -1, which is left to
    // ScrollToPage.
    prev->OnClick.Add([this] { pageSlider->ScrollToPage(pageSlider->CurrentPage() - 1); });
    auto* next = AddRoundButton(Content(), "Next", "›", 110);
    next->SetAnchors({1, 1}, {1, 1});
    next->pivot = {1, 1};
    next->position = {-50, -60};
    next->OnClick.Add([this] { pageSlider->ScrollToPage(pageSlider->CurrentPage() + 1); });
    pageSlider->OnPageChangeEnded.Add([this](int, int to) {
        UpdateHeader(to);
        for (PageDot* d : _dots) d->ChangeActiveState(d->Index() == to);
    });
    // No page change has been raised yet, so the first title is set by hand.
    UpdateHeader(0);
}

// The title is fitted as it changes, so no frame shows a page's title at the size of another's.
void UIRulesPopup::UpdateHeader(int index) {
    Title()->SetText(PageTitle(gameMode, index));
    FitText(Title(), TITLE_MIN_SIZE)->Refit();
}

void UIRulesPopup::Show() {
    UIMenuPopup::Show();
    // Titles are built from the words of the language shown now.
    UpdateHeader(pageSlider->CurrentPage());
    AnalyticsSink::Send(std::string("Settings:Rules:") + ToString(gameMode));
}

}  // namespace ZQ::UI
