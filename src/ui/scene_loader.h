// The one way the screens ask for another scene: the loading overlay installs its loader at
// start-up (progress bar, held activation); without one the scene loads in the background of the
// frame loop. `onLoaded` runs once the new scene is active, from a routine that no scene owns, so
// the screen that asked may already be gone when it runs.
#pragma once

#include <functional>

#include "platform/scene.h"

namespace ZQ::UI {

class SceneLoader {
public:
    using Loader = std::function<void(ZQ_Scenes scene, std::function<void()> onLoaded)>;
    static void SetLoader(Loader loader);
    static void Load(ZQ_Scenes scene, std::function<void()> onLoaded);
};

}  // namespace ZQ::UI
