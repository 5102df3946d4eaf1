// The match options: seats (1 v 1, 2 v 2, 3 v 3), sets (best of 1, 3, 5), and four two-way
// switches (deck, iron hand, table, the bots' level). Each time it is shown it preselects the stored offline
// options. Rows stand one under another; AddRow makes room for a further option.
#pragma once

#include <string>
#include <vector>

#include "engine/game_setup.h"
#include "ui/ui_switch_options.h"
#include "ui/ui_widgets.h"

namespace ZQ::UI {

class UIMatchPanelSetup : public Platform::UINode {
public:
    static constexpr float ROW_HEIGHT = 170;

    UIMatchPanelSetup();

    virtual void SetupToggles();

    int SelectedTeam() const;
    int SelectedSetsCount() const;
    DeckType SelectedDeck() const;
    IronHandType SelectedIronHandMode() const;
    TableType SelectedTable() const;
    BotLevel SelectedBotLevel() const;

    // A new row under the others: its label and the area right of it for the control.
    Platform::UINode* AddRow(const std::string& name, const std::string& labelKey);

    UIPillGroup* Teams() const { return _teams; }
    UIPillGroup* Sets() const { return _sets; }
    UISwitchOptions* DeckSwitch() const { return _deckType; }
    UISwitchOptions* IronHandSwitch() const { return _ironHand; }
    UISwitchOptions* TableSwitch() const { return _tableType; }
    UISwitchOptions* BotLevelSwitch() const { return _botLevel; }
    int Rows() const { return _rows; }

private:
    UISwitchOptions* AddSwitch(const std::string& name, const std::string& labelKey, std::vector<std::string> keys);

    UIPillGroup* _teams;
    UIPillGroup* _sets;
    UISwitchOptions* _deckType;
    UISwitchOptions* _ironHand;
    UISwitchOptions* _tableType;
    UISwitchOptions* _botLevel;
    int _rows = 0;
};

// The options popup of an offline match: title, the options panel and the play button, which
// stores the options and then runs CallbackClickPlay.
class UIMatchSettingsPopup : public UIMenuPopup {
public:
    UIMatchSettingsPopup();

    // 0 offline ("txt_menu_match-settings_title-offline"), 1 "Jogo Online", 2 "Bluetooth".
    void Open(int matchType);
    void OnClickPlay();

    std::function<void()> CallbackClickPlay;
    UIMatchPanelSetup* Panel() const { return _panelSetup; }

private:
    UIMatchPanelSetup* _panelSetup;
};

}  // namespace ZQ::UI
