// The loading overlay every scene change goes through: over every scene, the felt with the
// seasonal table frame and the seasonal logo pulsing, while the next scene loads in the
// background with its activation held until it is nearly ready. Once the new scene is active it
// runs the completion action (once; a newer load replaces a pending one) and fades away.
// Install() makes it the way SceneLoader loads scenes.
#pragma once

#include <functional>

#include "core/routines.h"
#include "platform/scene.h"
#include "platform/ui_image.h"

namespace ZQ::UI {

class UILoading : public Platform::UINode {
public:
    static constexpr float LOGO_SCALE_AMOUNT = 0.25f;
    static constexpr float FADE_OUT_TIME = 0.2f;

    // Made on first use in the app's overlay (or the parent a test gives) and kept.
    static UILoading* Instance();
    static bool Exists() { return _instance != nullptr; }
    static void SetParent(Platform::UINode* parent);
    // From now on SceneLoader::Load goes through the overlay.
    static void Install();

    UILoading();
    ~UILoading() override;

    void OnLoadLevel(ZQ_Scenes scene, std::function<void()> callback);
    void OnReloadLevel();
    bool IsLoading() const { return _routines.IsRunning(_loadRoutine); }

    std::function<void()> OnCompleteLoading;

    void Update(float dt) override;
    Platform::UIImage* Logo() const { return _logo; }
    Platform::UIImage* Frame() const { return _frame; }

private:
    Core::Routine LoadScene(int sceneIndex);
    void Finish();

    static inline UILoading* _instance = nullptr;
    Platform::UIImage* _felt;
    Platform::UIImage* _logo;
    Platform::UIImage* _frame;
    Platform::Vec2 _logoStartSize;
    float _time = 0;
    Core::Routines _routines;
    Core::RoutineId _loadRoutine = 0;
    Platform::Tween _fade;
};

}  // namespace ZQ::UI
