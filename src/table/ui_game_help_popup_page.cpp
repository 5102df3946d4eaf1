/*
 * Lays out a help page once, hidden, and fills in its words only when OnShow runs, so values taken
 * from the match are worked out again at each opening. OnShow does not make the page visible; that
 * is left to whoever opens it. The back button and the back key only hide the page, so the same
 * object serves the next opening.
 */
#include "table/ui_game_help_popup_page.h"

#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Table {

using namespace Platform;
namespace Style = UI::Style;

UIGameHelpPage::UIGameHelpPage(std::string name, std::string titleKey, std::string bodyKey, float picturesHeight, Args args)
    : UINode(std::move(name)), _titleKey(std::move(titleKey)), _bodyKey(std::move(bodyKey)), _args(std::move(args)) {
    Stretch();
    auto* bg = Add<UIImage>("Bg");
    bg->Stretch();
    bg->tint = Color::Rgb(0x10281b);  // opaque: the entries under the page must not show through
    bg->raycastTarget = true;  // the menu's entries under the page take no presses

    _back = Style::AddButton(this, "Back", Style::ButtonRole::Neutral, {240, 90});
    _back->SetAnchors({0, 0}, {0, 0});
    _back->pivot = {0, 0};
    _back->position = {40, 20};
    _back->Label()->SetText("");
    UI::Localize(_back->Label(), KEY_BACK);

    _title = Style::AddTitle(this, "Title", 130, 54);
    _pictures = Add<UINode>("Pictures");
    _pictures->SetAnchors({0, 0}, {1, 0});
    _pictures->pivot = {0.5f, 0};
    _pictures->position = {0, PICTURES_TOP};
    _pictures->size = {-60, picturesHeight};

    _textDescription = Add<UIText>("Description");
    // From just under the pictures to 40 units above the bottom, whatever the page's height.
    const float top = PICTURES_TOP + picturesHeight + (picturesHeight > 0 ? 30 : 20);
    _textDescription->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size is an inset. For pictures of 340, top is 230 + 340 + 30 =
    // 600: the text is 640 shorter than the page and its centre lies 280 below the page's centre,
    // which leaves 600 free above and 40 below.
    _textDescription->size = {-100, -top - 40};
    _textDescription->position = {0, (top - 40) / 2};
    _textDescription->fontSize = 38;
    _textDescription->lineSpacing = 1.15f;
    _textDescription->align = TextAlign::Left;
    _textDescription->vAlign = TextVAlign::Top;
    _textDescription->color = Style::TEXT;

    _backble = Add<UI::BackbleObject>();
    _backble->OnReturn.Add([this] { visible = false; });
    _back->OnClick.Add([this] { visible = false; });
    visible = false;
}

void UIGameHelpPage::OnShow() {
    _title->SetText(UI::Word(_titleKey));
    // A page built without an argument function shows its text as it stands, with no formatting
    // pass.
    _textDescription->SetText(_args ? UI::WordFormat(_bodyKey, _args()) : UI::Word(_bodyKey));
}

UINode* UIGameHelpPage::AddCardRows(UINode* parent, const std::string& name, const std::vector<std::vector<std::string>>& rows,
                                    Vec2 cardSize, float spacing) {
    auto* group = parent->Add<UINode>(name);
    group->Stretch();
    const float height = rows.size() * cardSize.y + (rows.size() - 1) * spacing;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        const float width = row.size() * cardSize.x + (row.size() - 1) * spacing;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Added before its card so that it lies beneath it.
            auto* shadow = group->Add<UIImage>("Shadow");
            shadow->size = cardSize;
            shadow->cornerRadius = cardSize.x * 0.08f;
            shadow->tint = Color::Rgb(0x000000, 90);
            auto* card = group->Add<UIImage>(row[c], "Cards/Default/" + row[c]);
            card->size = cardSize;
            // Positions are card centres measured from the middle of the group. Five cards of 108
            // with spacing 12 make a width of 588, so the first is at -294 + 54 = -240 and the
            // rest follow every 120, the third at 0.
            card->position = {-width / 2 + cardSize.x / 2 + c * (cardSize.x + spacing), -height / 2 + cardSize.y / 2 + r * (cardSize.y + spacing)};
            shadow->position = card->position + Vec2{4, 6};
        }
    }
    return group;
}

}  // namespace ZQ::Table
