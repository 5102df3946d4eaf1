// The help side menu of the table: it slides in from the left over a dimming blocker and lists the
// help pages of the form being played (the Paulista entries in a Paulista match, the Mineiro ones
// in a Mineiro match); an entry opens its page over the list. A tap on the blocker, the close
// button or the back key slides it out again; the back key closes an open page first.
#pragma once

#include <vector>

#include "engine/game_setup.h"
#include "platform/ui_button.h"
#include "table/ui_game_help_popup_page.h"
#include "ui/backble_object.h"
#include "ui/ui_style.h"

namespace ZQ::Table {

class UIGameHelpPopup : public Platform::UINode {
public:
    static constexpr float MENU_WIDTH = 840;
    static constexpr const char* KEY_TITLE = "txt_game_help_title";
    static constexpr const char* KEY_CLOSE = "txt_game_help_close";

    // The page of each entry, in the order of infoScreens.
    enum Page { Cards = 0, Vira, FixedManilhas, TrucoPaulista, TrucoMineiro, HandOf11Paulista, HandOf11Mineiro, PageCount };

    UIGameHelpPopup();

    void ClickHelp() { ShowMenu(); }
    void ShowMenu();
    void HideMenu();
    void OpenPage(int page);

    float _sideMenuTweenTime = 0.5f;
    bool Sliding() const { return _slide.IsActive(); }
    bool MenuShown() const { return _sideMenu->visible; }
    Platform::UINode* SideMenu() const { return _sideMenu; }
    UI::Style::UIBlocker* Blocker() const { return _uiBloker; }
    const std::vector<Platform::UIButton*>& ButtonsPaulista() const { return _buttonsPaulista; }
    const std::vector<Platform::UIButton*>& ButtonsMineiro() const { return _buttonsMineiro; }
    const std::vector<UIGameHelpPage*>& InfoScreens() const { return infoScreens; }
    float OpenPosition() const { return _rectStartPosition; }

private:
    void BuildMenu();
    void BuildPages();
    Platform::UIButton* AddEntry(Platform::UINode* list, const char* key, int page, int row);
    void ShowFormEntries();

    Platform::UINode* _sideMenu;
    UI::Style::UIBlocker* _uiBloker;
    Platform::Tween _slide;
    float _rectStartPosition = 0;  // the menu's open horizontal position
    Platform::UINode* _listPaulista = nullptr;
    Platform::UINode* _listMineiro = nullptr;
    Platform::UIText* _formName = nullptr;
    std::vector<Platform::UIButton*> _buttonsPaulista;
    std::vector<Platform::UIButton*> _buttonsMineiro;
    std::vector<UIGameHelpPage*> infoScreens;
    UI::BackbleObject* _back;
};

}  // namespace ZQ::Table
