/*
 * Builds the start screen's widgets in one load step and keeps the chosen options in the static
 * GameSetup fields, not in the scene. A tap on an option writes its field and calls RefreshLabels,
 * which rewrites the captions from those fields; Play hands the same fields to the engine and
 * opens the offline table. LoadStep must come first, as the option button pointers are null until
 * then. The back key handler lasts from OnActivated to the destructor.
 */
#include "app_main/start_scene.h"

#include "debug/debug_gallery_scene.h"
#include "debug/logo_tap_counter.h"
#include "engine/game_setup.h"
#include "lobby/go_online.h"
#include "platform/app.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"
#include "table/table_texts.h"
#include "tutorial/tutorial_scene.h"
#include "tutorial/tutorial_texts.h"
#include "ui/scene_loader.h"
#include "ui/ui_controller.h"
#include "ui/ui_screen_base.h"

namespace ZQ {

using namespace Platform;
using Table::Txt;
using Table::TxtFormat;

namespace {
// Steps to the choice after `value` and wraps: with {2, 4, 6}, 2 gives 4 and 6 gives 2. A value
// not in the list, say 3, gives the first choice. The list must not be empty, since its first
// element is read unchecked.
int NextOf(int value, std::initializer_list<int> choices) {
    auto it = std::find(choices.begin(), choices.end(), value);
    if (it == choices.end() || ++it == choices.end()) return *choices.begin();
    return *it;
}
}  // namespace

// `y` runs down from the parent's top edge. Buttons are 120 high and the callers step by 150,
// which leaves a gap of 30. The caption stays empty for RefreshLabels to fill.
UIButton* StartScene::AddOption(UINode* parent, const std::string& name, float y) {
    auto* b = parent->Add<UIButton>(name, "");
    b->SetAnchors({0.5f, 0}, {0.5f, 0});
    b->position = {0, y};
    b->size = {760, 120};
    b->cornerRadius = 40;
    b->normalColor = Color::Rgb(0x1b3a2a, 230);
    b->pressedColor = Color::Rgb(0x0d1f16, 240);
    b->Label()->fontSize = 44;
    return b;
}

void StartScene::LoadStep(int) {
    auto* felt = Root().Add<UIImage>("Table", "Table/table_classic");
    felt->Stretch();
    auto* frame = Root().Add<UIImage>("Frame", "Table/Frames/frame_classic_normal");
    frame->Stretch();
    // The screen the switcher shows for the main menu until the menus exist.
    auto* start = Root().Add<UI::UIScreenBase>("Start", UI::UIScreen::MAIN_MENU);
    start->Stretch();
    start->visible = false;
    auto* logo = start->Add<UIImage>("Logo", "Logos/logo_normal");
    logo->SetAnchors({0.5f, 0}, {0.5f, 0});
    logo->position = {0, 360};
    logo->size = {800, 400};
    QuilloTruco::DebugTool::AttachLogoTaps(*logo);
    _form = AddOption(start, "Form", 700);
    _deck = AddOption(start, "Deck", 850);
    _seats = AddOption(start, "Seats", 1000);
    _sets = AddOption(start, "Sets", 1150);
    // The handler holds the scene by raw pointer, relying on the button going with the scene's own
    // tree. Taps only write the fields; RegisterSettings waits for Play.
    _form->OnClick.Add([this] {
        GameSetup::GameMode = GameSetup::GameMode == GameMode::Paulista ? GameMode::Mineiro : GameMode::Paulista;
        RefreshLabels();
    });
    _deck->OnClick.Add([this] {
        GameSetup::SelectedDeck = GameSetup::SelectedDeck == DeckType::Clean ? DeckType::Dirty : DeckType::Clean;
        RefreshLabels();
    });
    _seats->OnClick.Add([this] {
        GameSetup::TotalPlayers = NextOf(GameSetup::TotalPlayers, {2, 4, 6});
        RefreshLabels();
    });
    _sets->OnClick.Add([this] {
        GameSetup::TotalGameSets = NextOf(GameSetup::TotalGameSets, {1, 3, 5});
        RefreshLabels();
    });
    auto* play = start->Add<UIButton>("Play", Txt("txt_start_play"));
    play->SetAnchors({0.5f, 0}, {0.5f, 0});
    play->position = {0, 1360};
    play->size = {560, 150};
    play->cornerRadius = 50;
    play->normalColor = Color::Rgb(0xe65100);
    play->pressedColor = Color::Rgb(0xbf360c);
    play->Label()->fontSize = 64;
    play->Label()->bold = true;
    play->OnClick.Add([this] { Play(); });
    // Online play of the chosen form: connect, then the lobby (the main menu will take this over).
    auto* online = start->Add<UIButton>("Online", Txt("txt_start_online"));
    online->SetAnchors({1, 0}, {1, 0});
    // With anchor and pivot both at the top right, the button's own corner sits 70 units in from
    // the right edge and 70 down, at any width.
    online->pivot = {1, 0};
    online->position = {-70, 70};
    online->size = {330, 100};
    online->cornerRadius = 40;
    online->Label()->fontSize = 40;
    online->Label()->bold = true;
    // The mode is read at the tap, not when the button is built, so the latest choice of form
    // counts.
    online->OnClick.Add([] { Lobby::GoOnline(GameSetup::GameMode); });
    auto* gallery = start->Add<UIButton>("Gallery", Txt("txt_start_gallery"));
    gallery->SetAnchors({0.5f, 0}, {0.5f, 0});
    gallery->position = {0, 1560};
    gallery->size = {420, 100};
    gallery->Label()->fontSize = 40;
    gallery->OnClick.Add([] {
        if (App* app = App::Current()) app->Scenes().LoadAsync(QuilloTruco::DebugTool::DebugGalleryScene::SCENE_ID);
    });
    auto* tutorial = start->Add<UIButton>("Tutorial", Txt(Tutorial::KEY_MENU_ENTRY));
    tutorial->SetAnchors({0.5f, 0}, {0.5f, 0});
    tutorial->position = {0, 1680};
    tutorial->size = {420, 100};
    tutorial->Label()->fontSize = 40;
    tutorial->OnClick.Add([] { Tutorial::OpenTutorial(GameSetup::GameMode); });
    auto* version = start->Add<UIText>("Version", "v0.1");
    version->SetAnchors({0.5f, 1}, {0.5f, 1});
    version->pivot = {0.5f, 1};
    version->position = {0, -60};
    version->size = {600, 60};
    version->fontSize = 34;
    // The option buttons were made without captions and would stay blank until the first tap.
    RefreshLabels();
}

void StartScene::RefreshLabels() {
    // Any mode but Mineiro is shown as Paulista, just as any deck but Dirty is shown as clean.
    const bool mineiro = GameSetup::GameMode == GameMode::Mineiro;
    _form->Label()->SetText(TxtFormat("txt_start_option_form", {Txt(mineiro ? "txt_start_form_mineiro" : "txt_start_form_paulista")}));
    const bool dirty = GameSetup::SelectedDeck == DeckType::Dirty;
    _deck->Label()->SetText(TxtFormat("txt_start_option_deck", {Txt(dirty ? "txt_start_deck_dirty" : "txt_start_deck_clean")}));
    _seats->Label()->SetText(TxtFormat("txt_start_option_seats", {std::to_string(GameSetup::TotalPlayers)}));
    _sets->Label()->SetText(TxtFormat("txt_start_option_sets", {std::to_string(GameSetup::TotalGameSets)}));
}

void StartScene::Play() {
    // The taps assign the mode directly, so it passes through its setter here. All of this comes
    // before the load, because the table scene reads the match settings while it loads.
    GameSetup::SetGameMode(GameSetup::GameMode);
    GameSetup::RegisterSettings(GameSetup::TotalPlayers, GameSetup::TotalGameSets, GameSetup::SelectedDeck, GameSetup::SelectedIronHandMode,
                                GameSetup::SelectedTable, true);
    UI::SceneLoader::Load(ZQ_Scenes::GAME_OFFLINE, nullptr);
}

StartScene::~StartScene() {
    // Left subscribed, the handler would still quit the app on the back key in later scenes.
    if (App* app = App::Current()) app->Input().OnBack.Remove(_backSubscription);
}

void StartScene::OnActivated() {
    if (App* app = App::Current()) _backSubscription = app->Input().OnBack.Add([app] { app->Quit(0); });
    UI::UIController::Main().UpdateSceneScreens(UI::UIScreen::MAIN_MENU, nullptr);
}

}  // namespace ZQ
