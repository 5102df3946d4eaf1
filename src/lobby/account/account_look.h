// What the account's popups share: a line of plain text (a player's name is never markup), placed
// by its middle when centred, else by its top-left corner, and a scrolling list under a popup's title.
#pragma once

#include <string>

#include "platform/ui_scroll_view.h"
#include "platform/ui_text.h"
#include "ui/ui_widgets.h"

namespace ZQ::Lobby {

Platform::UIText* AddPlainLine(Platform::UINode* parent, const std::string& name, const std::string& text, Platform::Vec2 position,
                               float width, float fontSize, Platform::Color colour, Platform::TextAlign align = Platform::TextAlign::Left);
// A list scrolling between `top` and `bottom` units from the content's edges, `margin` at the sides.
UI::UIScrollList* AddScrollingList(Platform::UINode* content, Platform::UIScrollView*& view, float top, float bottom, float margin, float spacing);

}  // namespace ZQ::Lobby
