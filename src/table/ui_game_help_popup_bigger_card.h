// The help page of the strength of the cards: the deck of the match (clean or dirty) from the
// weakest card to the strongest, and what beats what.
#pragma once

#include "table/ui_game_help_popup_page.h"

namespace ZQ::Table {

class UIGameHelpBiggerCard : public UIGameHelpPage {
public:
    static constexpr const char* KEY_TITLE = "txt_game_help_cards_title";
    static constexpr const char* KEY_MESSAGE = "txt_game_help_cards_message";

    UIGameHelpBiggerCard();
    // Shows the picture of the deck the match is played with.
    void OnShow() override;

    Platform::UINode* CleanDeckImage() const { return _cleanDeckImg; }
    Platform::UINode* DirtyDeckImage() const { return _dirtyDeckImage; }

private:
    Platform::UINode* _imgDeck;
    Platform::UINode* _cleanDeckImg;
    Platform::UINode* _dirtyDeckImage;
};

}  // namespace ZQ::Table
