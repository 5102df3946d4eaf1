/*
 * Makes one debug panel on first use and afterwards only shows and hides it. The constructor lays
 * out a tools page and a profile page under the same frame, and the two take turns being visible.
 * The labels do not follow the state they show, so the handlers that flip a switch or toggle the
 * log viewer call UpdateDynamicTexts afterwards.
 */
#include "debug/ui_debug.h"

#include "ads/global_debug.h"
#include "core/log.h"
#include "debug/debug_gallery_scene.h"
#include "debug/ui_debug_profile.h"
#include "engine/game_setup.h"
#include "lobby/go_online.h"
#include "platform/app.h"
#include "ui/backble_object.h"
#include "ui/ui_style.h"

namespace ZQ::QuilloTruco::DebugTool {

using namespace Platform;
namespace Style = UI::Style;

namespace {
// Returned by reference so that SetParent writes the same pointer Open reads; it stays null until
// a parent is set.
Platform::UINode*& ParentSlot() {
    static Platform::UINode* parent = nullptr;
    return parent;
}
const char* Flag(bool value) { return value ? "True" : "False"; }
constexpr int PANEL_ORDER = 900;  // over every scene; the message popup still shows above it
}  // namespace

// Read only when the panel is made: one that already exists stays under its old parent.
void UIDebug::SetParent(UINode* parent) { ParentSlot() = parent; }

UIDebug& UIDebug::Open() {
    UIDebug* panel = Exists() ? Instance() : nullptr;
    if (!panel) {
        UINode* parent = ParentSlot();
        if (!parent && Platform::App::Current()) parent = &Platform::App::Current()->Overlay();
        static UINode orphan;  // only without an app or a parent (never in the game)
        panel = (parent ? parent : &orphan)->Add<UIDebug>();
    }
    panel->ShowDebug();
    return *panel;
}

UIDebug::UIDebug() : UINode("Debug") {
    RegisterInstance(this);
    Stretch();
    order = PANEL_ORDER;
    // Without an app this stays null, and UpdateDynamicTexts then hides the reporter button.
    if (Platform::App* app = Platform::App::Current()) reporterTool = &app->Logs();
    Style::AddBlocker(this);
    auto* panel = Style::AddPanel(this, "Panel", {900, 1100});
    _debbugerObject = panel->Add<UINode>("Tools");
    _debbugerObject->Stretch();
    Style::AddTitle(_debbugerObject, "Title", 40, 60)->SetText("DEBUG");
    _reporterBtn = AddTool("Reporter", 170, &UIDebug::ClickReporter);
    _reporterBtnText = _reporterBtn->Label();
    _adsBtnText = AddTool("DisableAds", 310, &UIDebug::ClickDisableAds)->Label();
    _devLobbyText = AddTool("DevLobby", 450, &UIDebug::ClickDevLobby)->Label();
    AddTool("ProfileButton", 590, &UIDebug::ClickProfile)->Label()->SetText("PROFILE");
    AddTool("Gallery", 730, &UIDebug::ClickGallery)->Label()->SetText("GALLERY");
    AddTool("Close", 900, &UIDebug::HideDebug)->Label()->SetText("CLOSE");
    _profileTool = panel->Add<UIDebug_Profile>();
    // The profile page knows nothing of the tools page, so its way back is wired here, undoing
    // what ClickProfile did.
    _profileTool->BackButton()->OnClick.Add([this] {
        _profileTool->Hide();
        _debbugerObject->visible = true;
    });
    // The back key closes the panel.
    Add<UI::BackbleObject>()->OnReturn.Add([this] { HideDebug(); });
    // Must come after the reporter button and the three label pointers are set, since it writes
    // through them.
    UpdateDynamicTexts();
    visible = false;
}

UIDebug::~UIDebug() = default;

UIButton* UIDebug::AddTool(const std::string& name, float y, void (UIDebug::*click)()) {
    auto* b = Style::AddButton(_debbugerObject, name, Style::ButtonRole::Neutral, {700, 110});
    b->SetAnchors({0.5f, 0}, {0.5f, 0});
    b->pivot = {0.5f, 0};
    // With buttons 110 high, the tools at 170, 310, 450, 590 and 730 leave gaps of 30, and Close
    // at 900 stands apart by 60.
    b->position = {0, y};
    b->Label()->upperCase = false;
    b->OnClick.Add([this, click] { (this->*click)(); });
    return b;
}

// The panel may have been closed from the profile page, so each opening returns to the tools page
// first.
void UIDebug::Reset() {
    _profileTool->Hide();
    _debbugerObject->visible = true;
}

void UIDebug::ShowDebug() {
    Reset();
    visible = true;
    UpdateDynamicTexts();
}

void UIDebug::HideDebug() { visible = false; }

void UIDebug::UpdateDynamicTexts() {
    _reporterBtn->visible = reporterTool != nullptr;
    if (reporterTool) _reporterBtnText->SetText(fmt::format("REPORTER ({})", Flag(reporterTool->IsShown())));
    _adsBtnText->SetText(fmt::format("DISABLE ADS ({})", Flag(GlobalDebug::ADS_DISABLED)));
    _devLobbyText->SetText(fmt::format("Dev Lobby  ({})", Flag(GlobalDebug::USE_DEV_LOBBY)));
}

const std::string& UIDebug::ReporterLabel() const { return _reporterBtnText->Text(); }
const std::string& UIDebug::AdsLabel() const { return _adsBtnText->Text(); }
const std::string& UIDebug::DevLobbyLabel() const { return _devLobbyText->Text(); }

void UIDebug::ClickReporter() {
    if (reporterTool) reporterTool->Toggle();
    UpdateDynamicTexts();
}

void UIDebug::ClickDisableAds() {
    GlobalDebug::ADS_DISABLED = !GlobalDebug::ADS_DISABLED;
    UpdateDynamicTexts();
}

void UIDebug::ClickDevLobby() {
    // Switching off only clears the flag: no call to the lobby is made and the panel stays open.
    if (GlobalDebug::USE_DEV_LOBBY) {
        GlobalDebug::USE_DEV_LOBBY = false;
        UpdateDynamicTexts();
        return;
    }
    // The lobby names itself "Developer Lobby" from this switch. Going online is the lobby's one
    // way (its connection policy, its messages, the multiplayer scene once connected); the menu's
    // version check is left out, since the developer lobby is for builds under test.
    GlobalDebug::USE_DEV_LOBBY = true;
    Lobby::GoOnline(GameSetup::GameMode);
    UpdateDynamicTexts();
    HideDebug();
}

void UIDebug::ClickProfile() {
    _debbugerObject->visible = false;
    _profileTool->Show();
}

void UIDebug::ClickGallery() {
    // The panel is drawn over every scene and would cover the gallery if it stayed visible.
    // Without an app, hiding is all that happens.
    HideDebug();
    if (Platform::App* app = Platform::App::Current()) app->Scenes().LoadAsync(DebugGalleryScene::SCENE_ID);
}

}  // namespace ZQ::QuilloTruco::DebugTool
