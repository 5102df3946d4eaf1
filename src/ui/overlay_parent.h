// Where the panels that stand over every scene are made: a parent a test gave, else the app's
// overlay, else nowhere (null).
#pragma once

#include "platform/ui_node.h"

namespace ZQ::UI {

Platform::UINode* OverlayParent(Platform::UINode* preferred);

}  // namespace ZQ::UI
