/*
 * Builds the scene in a single step, felt first, then frame, then splash screen, and leaves
 * showing the screen to the screen switcher.
 */
#include "ui/splash/splash_scene.h"

#include "platform/ui_image.h"
#include "ui/splash/ui_seasonal_images_settings.h"
#include "ui/splash/ui_splash_screen.h"
#include "ui/ui_controller.h"

namespace ZQ::UI {

using namespace Platform;

void SplashScene::LoadStep(int) {
    auto* felt = Root().Add<UIImage>("Table", "Table/table_classic");
    felt->Stretch();
    auto* frame = Root().Add<UIImage>("Frame", UISeasonalImagesSettings::Current().GetTableFrame(TableType::Classic));
    frame->Stretch();
    auto* splash = Root().Add<UISplashScreen>();
    // Stays hidden through loading; OnActivated asks for it.
    splash->visible = false;
}

void SplashScene::OnActivated() { UIController::Main().UpdateSceneScreens(UIScreen::SPLASH, nullptr); }

}  // namespace ZQ::UI
