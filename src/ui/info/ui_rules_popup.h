// The rules of one game form as pages: a title per page ("txt_rules_title-{0}", with the form's
// set points filled in), the page's text, dots that show and choose the page, and arrows.
#pragma once

#include <vector>

#include "engine/game_setup.h"
#include "platform/ui_text.h"
#include "ui/info/page_scroller.h"
#include "ui/ui_widgets.h"

namespace ZQ::UI {

class UIRulesPopup : public UIMenuPopup {
public:
    static constexpr int PAGES = 5;
    // A long title shrinks as far as this to stay on one line, clear of the form's name under it.
    static constexpr float TITLE_MIN_SIZE = 24;

    explicit UIRulesPopup(GameMode mode);

    void Show() override;
    void UpdateHeader(int index);
    // The title of page `index` (from 0) in the current language, upper-cased.
    static std::string PageTitle(GameMode mode, int index);

    GameMode gameMode;
    PageScroller* Pager() const { return pageSlider; }
    const std::vector<PageDot*>& Dots() const { return _dots; }

private:
    PageScroller* pageSlider;
    std::vector<PageDot*> _dots;
};

}  // namespace ZQ::UI
