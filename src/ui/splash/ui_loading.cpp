/*
 * Covers the screen while a routine drives the scene load. OnLoadLevel raises the overlay and
 * starts LoadScene, which controls when the scene may activate and ends in Finish, where the
 * callback runs and the fade begins. The one instance is made on demand under the overlay parent
 * and clears its own static pointer when destroyed.
 */
#include "ui/splash/ui_loading.h"

#include <cmath>

#include "core/log.h"
#include "platform/app.h"
#include "ui/overlay_parent.h"
#include "ui/scene_loader.h"
#include "ui/splash/ui_seasonal_images_settings.h"

namespace ZQ::UI {

using namespace Platform;

namespace {
UINode*& LoadingParent() {
    static UINode* parent = nullptr;
    return parent;
}
}  // namespace

void UILoading::SetParent(UINode* parent) { LoadingParent() = parent; }

UILoading* UILoading::Instance() {
    if (_instance) return _instance;
    UINode* parent = OverlayParent(LoadingParent());
    if (!parent) {
        Core::Log::Warning("Instance was not initialized yet");
        return nullptr;
    }
    _instance = parent->Add<UILoading>();
    return _instance;
}

void UILoading::Install() {
    // The instance is looked up at each load, not captured, so an overlay destroyed in between is
    // made anew. With no parent to hold it, the request ends with the warning and onLoaded is not
    // called.
    SceneLoader::SetLoader([](ZQ_Scenes scene, std::function<void()> onLoaded) {
        if (UILoading* loading = Instance()) loading->OnLoadLevel(scene, std::move(onLoaded));
    });
}

UILoading::UILoading() : UINode("@Canvas Loading") {
    Stretch();
    order = 900;
    _felt = Add<UIImage>("Table", "Table/table_classic");
    _felt->Stretch();
    const auto& looks = UISeasonalImagesSettings::Current();
    _frame = Add<UIImage>("Frame", looks.GetTableFrame(TableType::Classic));
    _frame->Stretch();
    _logo = Add<UIImage>("Logo", looks.GetSeasonalLogo());
    _logo->size = {800, 400};
    _logoStartSize = _logo->scale;
    visible = false;
}

UILoading::~UILoading() {
    if (_instance == this) _instance = nullptr;
}

void UILoading::Update(float dt) {
    _time += dt;
    // The sine runs from -1 to 1, so a start scale of 1 swings between 0.75 and 1.25, one full
    // pulse taking about 6.28 seconds.
    const float s = LOGO_SCALE_AMOUNT * std::sin(_time);
    _logo->scale = {_logoStartSize.x + s, _logoStartSize.y + s};
}

void UILoading::OnLoadLevel(ZQ_Scenes scene, std::function<void()> callback) {
    Core::Log::Infof("On Load Level {}", SceneName(scene));
    OnCompleteLoading = std::move(callback);
    // The season may have arrived since the last load.
    const auto& looks = UISeasonalImagesSettings::Current();
    _logo->SetPicture(looks.GetSeasonalLogo());
    _frame->SetPicture(looks.GetTableFrame(TableType::Classic));
    // A fade still running from the last load would go on lowering alpha and then hide the overlay
    // during this one.
    _fade.Kill();
    visible = true;
    alpha = 1;
    _felt->raycastTarget = true;  // nothing behind is pressed while a scene loads
    _routines.Stop(_loadRoutine);
    _loadRoutine = _routines.Start(LoadScene(static_cast<int>(scene)));
}

void UILoading::OnReloadLevel() {
    Platform::App* app = Platform::App::Current();
    // A negative id means there is no active scene to load again.
    if (!app || app->Scenes().ActiveId() < 0) return;
    OnLoadLevel(static_cast<ZQ_Scenes>(app->Scenes().ActiveId()), nullptr);
}

Core::Routine UILoading::LoadScene(int sceneIndex) {
    Platform::App* app = Platform::App::Current();
    auto load = app ? app->Scenes().LoadAsync(sceneIndex) : nullptr;
    if (!load) {
        // Even without a load the overlay has to come down, or it would go on covering the screen
        // and taking presses.
        Finish();
        co_return;
    }
    load->allowSceneActivation = false;
    while (true) {
        co_await Core::WaitFrame{};
        if (load->IsDone()) break;
        // At 0.89 activation stays held; from 0.9 it is released, and the loop goes on until the
        // load reports done.
        if (load->Progress() >= 0.9f) load->allowSceneActivation = true;
    }
    Finish();
}

void UILoading::Finish() {
    // Taken out of the member before the call, so a pending action runs once.
    auto complete = std::move(OnCompleteLoading);
    OnCompleteLoading = nullptr;
    if (complete) complete();
    // The new scene takes presses at once, while the overlay fades away over it.
    _felt->raycastTarget = false;
    _fade = DoFade(0, FADE_OUT_TIME).OnComplete([this] { visible = false; });
}

}  // namespace ZQ::UI
