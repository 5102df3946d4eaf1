/*
 * Builds the screen's nodes under the scene's root and ties the back key to quitting. The listener
 * is added on activation, not while loading, and its id is kept in _backSubscription so that the
 * destructor can remove it.
 */
#include "app_main/start_scene.h"

#include "platform/app.h"
#include "platform/gallery_scene.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace ZQ {

using namespace Platform;

// The step number is ignored: each call adds the whole set of nodes.
void StartScene::LoadStep(int) {
    auto* felt = Root().Add<UIImage>("Table", "Table/table_classic");
    felt->Stretch();
    auto* frame = Root().Add<UIImage>("Frame", "Table/Frames/frame_classic_normal");
    frame->Stretch();
    auto* logo = Root().Add<UIImage>("Logo", "Logos/logo_normal");
    logo->SetAnchors({0.5f, 0.3f}, {0.5f, 0.3f});
    logo->size = {800, 400};
    auto* open = Root().Add<UIButton>("Gallery", "GALERIA");
    open->SetAnchors({0.5f, 0.65f}, {0.5f, 0.65f});
    open->size = {560, 130};
    open->Label()->fontSize = 56;
    open->OnClick.Add([] {
        if (App* app = App::Current()) app->Scenes().LoadAsync(GalleryScene::SCENE_ID);
    });
    auto* version = Root().Add<UIText>("Version", "v0.1");
    // Anchor and pivot both sit at the bottom centre and y grows downwards, so -60 lifts the text
    // 60 units above the canvas's lower edge.
    version->SetAnchors({0.5f, 1}, {0.5f, 1});
    version->pivot = {0.5f, 1};
    version->position = {0, -60};
    version->size = {600, 60};
    version->fontSize = 34;
}

StartScene::~StartScene() {
    if (App* app = App::Current()) app->Input().OnBack.Remove(_backSubscription);
}

void StartScene::OnActivated() {
    if (App* app = App::Current()) _backSubscription = app->Input().OnBack.Add([app] { app->Quit(0); });
}

}  // namespace ZQ
