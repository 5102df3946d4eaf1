/*
 * Builds the quit question with its two buttons and carries out the answer. The stay button only
 * hides the popup, while the quit button goes through Confirm.
 */
#include "ui/menu/ui_quit_popup.h"

#include "platform/app.h"
#include "ui/ui_fit_text.h"

namespace ZQ::UI {

using namespace Platform;

UIQuitPopup::UIQuitPopup() : UIMenuPopup("QuitPopup", {880, 640}, "txt_menu_quit_title") {
    auto* body = AddLabel(Content(), "Body", "txt_menu_quit_message", 42);
    body->SetAnchors({0, 0}, {1, 0});
    body->pivot = {0.5f, 0};
    body->position = {0, 170};
    body->size = {-120, 200};
    body->align = TextAlign::Center;
    FitText(body, 28);
    auto* stay = AddRaisedButton(Content(), "Stay", Color::Rgb(0x3d5a4a), {360, 130}, "txt_menu_quit_stay");
    stay->SetAnchors({0.5f, 1}, {0.5f, 1});
    // The two buttons are pivoted on their facing edges, 20 either side of the middle, which
    // leaves a gap of 40.
    stay->pivot = {1, 1};
    stay->position = {-20, -60};
    stay->OnClick.Add([this] { Hide(); });
    auto* quit = AddRaisedButton(Content(), "Quit", Color::Rgb(0xb23a2e), {360, 130}, "txt_menu_quit_confirm");
    quit->SetAnchors({0.5f, 1}, {0.5f, 1});
    quit->pivot = {0, 1};
    quit->position = {20, -60};
    quit->OnClick.Add([this] { Confirm(); });
}

// A set onQuit replaces the app's quit; with neither a hook nor a current app nothing happens.
void UIQuitPopup::Confirm() {
    if (onQuit) onQuit();
    else if (Platform::App* app = Platform::App::Current()) app->Quit(0);
}

}  // namespace ZQ::UI
