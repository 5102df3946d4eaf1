/*
 * Picks the parent for overlay panels; callers must be ready for null.
 */
#include "ui/overlay_parent.h"

#include "platform/app.h"

namespace ZQ::UI {

Platform::UINode* OverlayParent(Platform::UINode* preferred) {
    if (preferred) return preferred;
    Platform::App* app = Platform::App::Current();
    return app ? &app->Overlay() : nullptr;
}

}  // namespace ZQ::UI
