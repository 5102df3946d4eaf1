// Scenes are built by code. A scene is a root node of the interface tree plus its per-frame step;
// it builds itself in one or more load steps so a loading overlay can show progress. The scene
// list is `ZQ_Scenes`, numbered as the game's scenes are.
#pragma once

#include <memory>

#include "platform/ui_node.h"

namespace ZQ {

enum class ZQ_Scenes { SPLASH = 0, MAIN_MENU = 1, LOBBY_MULTIPLAYER = 2, GAME_OFFLINE = 3, GAME_MULTIPLAYER = 4, TUTORIAL_MINEIRO = 5, TUTORIAL_PAULISTA = 6, TOUR = 7, TOUR_TABLE = 8 };

const char* SceneName(ZQ_Scenes scene);

}  // namespace ZQ

namespace ZQ::Platform {

class Scene {
public:
    Scene();
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    UINode& Root() { return *_root; }
    // How many load steps the scene needs; LoadStep(i) runs each in turn, one per frame.
    virtual int LoadSteps() const { return 1; }
    virtual void LoadStep(int step) = 0;
    // Runs once when the scene becomes the active one.
    virtual void OnActivated() {}
    virtual void Update(float /*dt*/) {}
    // True when the scene always covers the whole window with opaque pictures (a table's felt):
    // the frame is then not cleared first.
    virtual bool CoversWindow() const { return false; }

private:
    std::unique_ptr<UINode> _root;
};

}  // namespace ZQ::Platform
