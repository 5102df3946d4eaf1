/*
 * Shows the match options and passes the choices to GameSetup when Play is pressed. The panel
 * stacks labelled rows of pill groups and two-way switches; SetupToggles turns stored settings
 * into option indexes, and the Selected getters turn the indexes back into settings. The popup
 * fills the panel each time it opens, and on Play registers the settings and the bot level before
 * calling CallbackClickPlay. The order of the options in each row is therefore shared by the
 * constructor, SetupToggles and the getters, and must change in all three together.
 */
#include "ui/menu/ui_match_panel_setup.h"

#include "app/global_save.h"
#include "ui/analytics_sink.h"
#include "ui/ui_fit_text.h"
#include "ui/ui_texts.h"

namespace ZQ::UI {

using namespace Platform;
namespace App = ZQ::App;  // not Platform::App, the window, which the line above also brings in

UIMatchPanelSetup::UIMatchPanelSetup() : UINode("Setup") {
    // The order of the pills carries the meaning: indexes 0, 1 and 2 are read back as 2, 4 and 6
    // players.
    _teams = AddRow("Teams", "txt_menu_match-settings_players")
                 ->Add<UIPillGroup>("Choices",
                                    std::vector<std::pair<std::string, std::string>>{{"OneVOne", "txt_menu_match-settings_1v1"},
                                                                                     {"TwoVTwo", "txt_menu_match-settings_2v2"},
                                                                                     {"ThreeVThree", "txt_menu_match-settings_3v3"}},
                                    170.0f);
    // Indexes 0, 1 and 2 are read back as 1, 3 and 5 sets.
    _sets = AddRow("Sets", "txt_menu_match-settings_sets")
                ->Add<UIPillGroup>("Choices",
                                   std::vector<std::pair<std::string, std::string>>{{"BestOf1", "txt_menu_match-settings_best-of-1"},
                                                                                    {"BestOf3", "txt_menu_match-settings_best-of-3"},
                                                                                    {"BestOf5", "txt_menu_match-settings_best-of-5"}},
                                   170.0f);
    _deckType = AddSwitch("Deck", "txt_menu_match-settings_deck", {"txt_menu_match-settings_deck-clean", "txt_menu_match-settings_deck-dirty"});
    _ironHand = AddSwitch("IronHand", "txt_menu_match-settings_iron-hand",
                          {"txt_menu_match-settings_iron-hand-visible", "txt_menu_match-settings_iron-hand-hidden"});
    _tableType = AddSwitch("Table", "txt_menu_match-settings_table",
                           {"txt_menu_match-settings_table-classic", "txt_menu_match-settings_table-alternative"});
    _botLevel = AddSwitch("Bots", "txt_menu_match-settings_bots",
                          {"txt_menu_match-settings_bots-normal", "txt_menu_match-settings_bots-expert"});
}

// Adds the next row and returns its control area, not the row itself. _rows counts the rows so
// far, so the order of calls is the order on screen: the third row starts at twice ROW_HEIGHT.
// Each row is 20 shorter than that step, which leaves the gap. The popup sizes the panel for six
// rows, so adding one means raising that number too.
UINode* UIMatchPanelSetup::AddRow(const std::string& name, const std::string& labelKey) {
    auto* row = Add<UIImage>(name);
    row->SetAnchors({0, 0}, {1, 0});
    row->pivot = {0.5f, 0};
    row->position = {0, ROW_HEIGHT * float(_rows)};
    row->size = {0, ROW_HEIGHT - 20};
    row->tint = Style::PANEL_INSET;
    row->cornerRadius = 28;
    auto* label = AddLabel(row, "Label", labelKey, 40);
    label->SetAnchors({0, 0}, {0, 1});
    label->pivot = {0, 0.5f};
    label->position = {30, 0};
    label->size = {240, -20};
    label->bold = true;
    FitText(label, 26);
    auto* area = row->Add<UINode>("Control");
    area->SetAnchors({0, 0}, {1, 1});
    area->pivot = {1, 0.5f};
    area->position = {-24, 0};
    // The label ends at 30 + 240 = 270. With its right edge 24 in from the row's and its width 300
    // less, the control area starts at 276, just past the label.
    area->size = {-300, 0};
    ++_rows;
    return area;
}

// The first key is option 0 and the second option 1, the numbers that SetupToggles sets and the
// getters test.
UISwitchOptions* UIMatchPanelSetup::AddSwitch(const std::string& name, const std::string& labelKey, std::vector<std::string> keys) {
    auto* area = AddRow(name, labelKey);
    auto* sw = area->Add<UISwitchOptions>("Switch", std::move(keys));
    sw->SetAnchors({0, 0.5f}, {1, 0.5f});
    sw->size = {0, 110};
    FitText(sw->Text(), 26);
    return sw;
}

void UIMatchPanelSetup::SetupToggles() {
    const int players = App::GlobalSave::NUM_OF_PLAYERS();
    // The reverse of SelectedTeam: 2, 4 and 6 players become pills 0, 1 and 2, and any other
    // stored number passes -1. The sets below work the same way with 1, 3 and 5.
    _teams->Select(players == 6 ? 2 : players == 4 ? 1 : players == 2 ? 0 : -1);
    const int sets = App::GlobalSave::NUM_OF_SETS();
    _sets->Select(sets == 5 ? 2 : sets == 3 ? 1 : sets == 1 ? 0 : -1);
    // Any stored value other than 0 selects the second option, matching the test in the getters.
    _deckType->SetOptionWithoutAnimation(App::GlobalSave::DECK_TYPE() != 0 ? 1 : 0);
    _ironHand->SetOptionWithoutAnimation(App::GlobalSave::IRON_HAND_TYPE() != 0 ? 1 : 0);
    _tableType->SetOptionWithoutAnimation(App::GlobalSave::TABLE_TYPE() != 0 ? 1 : 0);
    // Unlike the rows above, the bot level is read from GameSetup and not from the save.
    _botLevel->SetOptionWithoutAnimation(GameSetup::SelectedBotLevel == BotLevel::Expert ? 1 : 0);
}

// Gives the total number of players, not the size of a team: 2v2 returns 4. Any index other than 0
// or 1 counts as 6.
int UIMatchPanelSetup::SelectedTeam() const {
    if (_teams->Selected() == 0) return 2;
    if (_teams->Selected() == 1) return 4;
    return 6;
}

int UIMatchPanelSetup::SelectedSetsCount() const {
    if (_sets->Selected() == 0) return 1;
    if (_sets->Selected() == 1) return 3;
    return 5;
}

DeckType UIMatchPanelSetup::SelectedDeck() const { return _deckType->CurrentOptionSelected() != 0 ? DeckType::Dirty : DeckType::Clean; }

// Option 0 shows the iron hand and option 1 hides it, in the order of the keys given to AddSwitch.
IronHandType UIMatchPanelSetup::SelectedIronHandMode() const {
    return _ironHand->CurrentOptionSelected() != 0 ? IronHandType::NotVisible : IronHandType::Visible;
}

TableType UIMatchPanelSetup::SelectedTable() const {
    return _tableType->CurrentOptionSelected() != 0 ? TableType::Alternative : TableType::Classic;
}

BotLevel UIMatchPanelSetup::SelectedBotLevel() const {
    return _botLevel->CurrentOptionSelected() != 0 ? BotLevel::Expert : BotLevel::Normal;
}

UIMatchSettingsPopup::UIMatchSettingsPopup() : UIMenuPopup("MatchSettings", {980, 1420}, "") {
    _panelSetup = Content()->Add<UIMatchPanelSetup>();
    _panelSetup->SetAnchors({0, 0}, {1, 0});
    _panelSetup->pivot = {0.5f, 0};
    _panelSetup->position = {0, 180};
    // Room for the six rows of options.
    _panelSetup->size = {-60, UIMatchPanelSetup::ROW_HEIGHT * 6};
    auto* play = AddRaisedButton(Content(), "Play", Color::Rgb(0xe65100), {600, 150}, "txt_menu_match-settings_play");
    play->SetAnchors({0.5f, 1}, {0.5f, 1});
    play->pivot = {0.5f, 1};
    play->position = {0, -70};
    play->OnClick.Add([this] { OnClickPlay(); });
}

// The type only picks the title and, for 0, sends the analytics event. It is not kept, so Play
// does the same whichever type was opened. A number outside 0 to 2 leaves the title empty.
void UIMatchSettingsPopup::Open(int matchType) {
    std::string title;
    if (matchType == 0) {
        title = Word("txt_menu_match-settings_title-offline");
        AnalyticsSink::Send("Menu:Play:Offline");
    } else if (matchType == 1) {
        title = "Jogo Online";
    } else if (matchType == 2) {
        title = "Bluetooth";
    }
    Title()->SetText(ToUpperUtf8(title));
    Show();
    // Runs on every opening, so choices left behind without pressing Play are replaced by the
    // stored settings.
    _panelSetup->SetupToggles();
}

// The settings must be registered before the callback runs, because the main menu's callback
// starts loading the match scene.
void UIMatchSettingsPopup::OnClickPlay() {
    GameSetup::RegisterSettings(_panelSetup->SelectedTeam(), _panelSetup->SelectedSetsCount(), _panelSetup->SelectedDeck(),
                                _panelSetup->SelectedIronHandMode(), _panelSetup->SelectedTable(), true);
    GameSetup::SetBotLevel(_panelSetup->SelectedBotLevel(), true);
    // The menu sets this callback only in its OnInitialize, so it may still be empty.
    if (CallbackClickPlay) CallbackClickPlay();
}

}  // namespace ZQ::UI
