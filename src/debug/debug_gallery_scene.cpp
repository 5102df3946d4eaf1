/*
 * Extends the gallery's stepwise loading with two ways out, a corner button and the back key,
 * which both end in GoBack, and registers the scene's factory under its id.
 */
#include "debug/debug_gallery_scene.h"

#include "platform/ui_button.h"
#include "ui/backble_object.h"
#include "ui/scene_loader.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::QuilloTruco::DebugTool {

using namespace Platform;

void DebugGalleryScene::LoadStep(int step) {
    GalleryScene::LoadStep(step);
    // Steps count from 0, so only the last one gets past here: the base class has run its step by
    // then, and the two exits are added once.
    if (step != LoadSteps() - 1) return;
    auto* back = UI::Style::AddButton(&Root(), "GalleryBack", UI::Style::ButtonRole::Neutral, {260, 96});
    back->SetAnchors({0, 0}, {0, 0});
    back->pivot = {0, 0};
    back->position = {24, 24};
    back->order = 100;
    back->Label()->upperCase = false;
    UI::Localize(back->Label(), KEY_BACK);
    back->OnClick.Add([] { GoBack(); });
    auto* key = Root().Add<UI::BackbleObject>();
    key->persistent = true;
    key->OnReturn.Add([] { GoBack(); });
}

void DebugGalleryScene::GoBack() { UI::SceneLoader::Load(ZQ_Scenes::MAIN_MENU, nullptr); }

void RegisterScenes(SceneManager& scenes) {
    scenes.Register(DebugGalleryScene::SCENE_ID, [] { return std::make_unique<DebugGalleryScene>(); });
}

}  // namespace ZQ::QuilloTruco::DebugTool
