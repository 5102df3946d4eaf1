// The developer gallery opened from the debug panel: the art and controls gallery with a way
// back to the main menu, a button in its corner and the back key.
#pragma once

#include "platform/gallery_scene.h"
#include "platform/scene_manager.h"

namespace ZQ::QuilloTruco::DebugTool {

class DebugGalleryScene : public Platform::GalleryScene {
public:
    static constexpr int SCENE_ID = 101;
    static constexpr const char* KEY_BACK = "txt_debug_back";

    void LoadStep(int step) override;
    // Back to the main menu.
    static void GoBack();
};

// Registers the developer gallery.
void RegisterScenes(Platform::SceneManager& scenes);

}  // namespace ZQ::QuilloTruco::DebugTool
