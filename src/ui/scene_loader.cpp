/*
 * Hands a scene request to the installed loader, or else loads the scene in the background and
 * polls it from a routine held here rather than by the caller.
 */
#include "ui/scene_loader.h"

#include <memory>

#include "core/log.h"
#include "core/routines.h"
#include "platform/app.h"

namespace ZQ::UI {

namespace {
SceneLoader::Loader& CurrentLoader() {
    static SceneLoader::Loader loader;
    return loader;
}
Core::Routines& Waits() {
    static Core::Routines routines;
    return routines;
}
// Both arguments are held by value because the routine outlives the Load call that starts it.
Core::Routine WaitForLoad(std::shared_ptr<Platform::SceneLoad> load, std::function<void()> onLoaded) {
    while (!load->IsDone()) co_await Core::WaitFrame{};
    if (onLoaded) onLoaded();
}
}  // namespace

void SceneLoader::SetLoader(Loader loader) { CurrentLoader() = std::move(loader); }

void SceneLoader::Load(ZQ_Scenes scene, std::function<void()> onLoaded) {
    if (CurrentLoader()) return CurrentLoader()(scene, std::move(onLoaded));
    Platform::App* app = Platform::App::Current();
    auto load = app ? app->Scenes().LoadAsync(scene) : nullptr;
    // On this path onLoaded is dropped without being called.
    if (!load) {
        Core::Log::Warningf("The scene {} cannot be loaded here", SceneName(scene));
        return;
    }
    Waits().Start(WaitForLoad(std::move(load), std::move(onLoaded)));
}

}  // namespace ZQ::UI
