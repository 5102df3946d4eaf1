/*
 * Fills the scene with the main menu and, on activation, releases unused resources before asking
 * the screen controller for that menu.
 */
#include "ui/menu/main_menu_scene.h"

#include "platform/app.h"
#include "ui/menu/ui_main_menu.h"
#include "ui/ui_controller.h"

namespace ZQ::UI {

void MainMenuScene::LoadStep(int) { Root().Add<UIMainMenu>(); }

void MainMenuScene::OnActivated() {
    if (Platform::App* app = Platform::App::Current()) app->Render().Resources().ReleaseUnused();
    UIController::Main().UpdateSceneScreens(UIScreen::MAIN_MENU, nullptr);
}

}  // namespace ZQ::UI
