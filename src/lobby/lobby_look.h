// The look the lobby and the room screen share: the felt under a dimming veil, and the back button
// in the top left corner.
#pragma once

#include <functional>

#include "platform/ui_button.h"

namespace ZQ::Lobby {

void AddFelt(Platform::UINode* screen);
Platform::UIButton* AddBackButton(Platform::UINode* screen, std::function<void()> onClick);

}  // namespace ZQ::Lobby
