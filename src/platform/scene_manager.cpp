/*
 * Takes a scene from its registered factory to being the active one. LoadAsync creates the object
 * and restarts the step counter, repeated Update calls work through its load steps, and Activate
 * swaps it in. Caller and manager share one SceneLoad: progress goes out through it, and leave to
 * activate comes back.
 */
#include "platform/scene_manager.h"

#include "core/log.h"

namespace ZQ {

const char* SceneName(ZQ_Scenes s) {
    switch (s) {
        case ZQ_Scenes::SPLASH: return "SPLASH";
        case ZQ_Scenes::MAIN_MENU: return "MAIN_MENU";
        case ZQ_Scenes::LOBBY_MULTIPLAYER: return "LOBBY_MULTIPLAYER";
        case ZQ_Scenes::GAME_OFFLINE: return "GAME_OFFLINE";
        case ZQ_Scenes::GAME_MULTIPLAYER: return "GAME_MULTIPLAYER";
        case ZQ_Scenes::TUTORIAL_MINEIRO: return "TUTORIAL_MINEIRO";
        case ZQ_Scenes::TUTORIAL_PAULISTA: return "TUTORIAL_PAULISTA";
        case ZQ_Scenes::TOUR: return "TOUR";
        case ZQ_Scenes::TOUR_TABLE: return "TOUR_TABLE";
    }
    return "UNKNOWN";
}

}  // namespace ZQ

namespace ZQ::Platform {

Scene::Scene() : _root(std::make_unique<UINode>("")) {
    _root->SetAnchors({0, 0}, {1, 1});
}

std::shared_ptr<SceneLoad> SceneManager::LoadAsync(int id) {
    auto it = _factories.find(id);
    if (it == _factories.end()) {
        Core::Log::Errorf("Scene {} is not registered", id);
        return nullptr;
    }
    _loading = it->second();
    _loadingId = id;
    _load = std::make_shared<SceneLoad>();
    _step = 0;
    return _load;
}

bool SceneManager::LoadNow(int id) {
    auto load = LoadAsync(id);
    if (!load) return false;
    while (!load->IsDone()) Update();
    return true;
}

void SceneManager::Update() {
    if (!_load || !_loading) return;
    int steps = std::max(1, _loading->LoadSteps());
    if (_step < steps) {
        _loading->LoadStep(_step++);
        // _step has already moved on here, so three steps give 0.3, 0.6 and 0.9.
        _load->_progress = 0.9f * _step / steps;
    }
    if (_step >= steps && _load->allowSceneActivation) Activate();
}

void SceneManager::Activate() {
    if (_active) OnSceneUnloading.Raise();
    _active = std::move(_loading);
    _activeId = _loadingId;
    // _loading and _load are both empty before the callbacks run, so a load started from
    // OnActivated is kept.
    auto load = std::move(_load);
    load->_progress = 1.0f;
    load->_done = true;
    _active->OnActivated();
    OnSceneActivated.Raise(_activeId);
}

}  // namespace ZQ::Platform
