// The help page of the vira (Paulista): the card turned up after the deal names the manilhas, the
// four cards of the next value. The example and the deck shown follow the match's deck, since the
// value after the 7 is the queen in a dirty deck and the value after the 3 is the queen in a clean one.
#pragma once

#include "table/ui_game_help_popup_page.h"

namespace ZQ::Table {

class UIGameHelpViraCard : public UIGameHelpPage {
public:
    static constexpr const char* KEY_TITLE = "txt_game_help_vira_title";
    static constexpr const char* KEY_MESSAGE = "txt_game_help_vira_message";

    UIGameHelpViraCard();
    void OnShow() override;

    Platform::UINode* CleanViraImage() const { return _cleanViraImg; }
    Platform::UINode* DirtyViraImage() const { return _dirtyViraImage; }
    Platform::UINode* CleanDeckImage() const { return _cleanDeckImg; }
    Platform::UINode* DirtyDeckImage() const { return _dirtyDeckImage; }

private:
    Platform::UINode* AddViraExample(const std::string& name, const std::string& vira, const std::string& value);

    Platform::UINode* _imgVira;
    Platform::UINode* _imgDeck;
    Platform::UINode* _cleanViraImg;
    Platform::UINode* _dirtyViraImage;
    Platform::UINode* _cleanDeckImg;
    Platform::UINode* _dirtyDeckImage;
};

}  // namespace ZQ::Table
