/*
 * Creates nodes under a given parent and returns pointers to them for further set-up;
 * AddScrollingList also hands out its view through a reference parameter.
 */
#include "lobby/account/account_look.h"

namespace ZQ::Lobby {

using namespace Platform;

UIText* AddPlainLine(UINode* parent, const std::string& name, const std::string& text, Vec2 position, float width, float fontSize, Color colour,
                     TextAlign align) {
    auto* t = parent->Add<UIText>(name, text);
    t->SetAnchors({0, 0}, {0, 0});
    // Centred text is placed by its middle, the rest by its top-left corner.
    t->pivot = align == TextAlign::Center ? Vec2{0.5f, 0.5f} : Vec2{0, 0};
    t->position = position;
    t->size = {width, fontSize + 16};
    t->fontSize = fontSize;
    t->align = align;
    t->wrap = false;
    t->rich = false;
    t->color = colour;
    return t;
}

UI::UIScrollList* AddScrollingList(UINode* content, UIScrollView*& view, float top, float bottom, float margin, float spacing) {
    view = content->Add<UIScrollView>("Scroll");
    view->SetAnchors({0, 0}, {1, 1});
    view->pivot = {0.5f, 0};
    view->position = {0, top};
    // The anchors stretch the view over the content, so size is a difference: top 80 and bottom 20
    // give -100, leaving 500 of a content 600 high.
    view->size = {-2 * margin, -top - bottom};
    auto* rows = UI::AddScrollList(view, "Rows", UILayout::Kind::Vertical);
    rows->spacing = spacing;
    return rows;
}

}  // namespace ZQ::Lobby
