// Loads scenes in the background of the frame loop: one load step per frame, a progress value,
// and held activation. As with the engine the game was designed for, progress stops at 0.9 while
// activation is held; once allowed, the new scene replaces the old one (which is destroyed) and
// OnSceneActivated is raised, where the screen switcher collects the new scene's screens.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "core/event.h"
#include "platform/scene.h"

namespace ZQ::Platform {

class SceneLoad {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    float _progress = 0;
    bool _done = false;
};

class SceneManager {
public:
    using Factory = std::function<std::unique_ptr<Scene>()>;

    // Scenes are keyed by their `ZQ_Scenes` number; tools may add scenes of their own above 99.
    void Register(int id, Factory factory) { _factories[id] = std::move(factory); }
    void Register(ZQ_Scenes id, Factory factory) { Register(int(id), std::move(factory)); }
    std::shared_ptr<SceneLoad> LoadAsync(ZQ_Scenes id) { return LoadAsync(int(id)); }
    bool LoadNow(ZQ_Scenes id) { return LoadNow(int(id)); }
    // Starts loading; a load already under way is abandoned. Null when the scene is unknown.
    std::shared_ptr<SceneLoad> LoadAsync(int id);
    // Loads and activates at once (start-up, tests).
    bool LoadNow(int id);
    void Update();  // once per frame

    Scene* Active() const { return _active.get(); }
    bool Loading() const { return _loading != nullptr; }
    int ActiveId() const { return _activeId; }
    Core::Event<int> OnSceneActivated;
    // Raised just before the active scene is destroyed, so nothing keeps pointers into it.
    Core::Event<> OnSceneUnloading;

private:
    void Activate();
    std::map<int, Factory> _factories;
    std::unique_ptr<Scene> _active, _loading;
    int _activeId = -1, _loadingId = -1;
    std::shared_ptr<SceneLoad> _load;
    int _step = 0;
};

}  // namespace ZQ::Platform
