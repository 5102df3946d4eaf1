/*
 * Builds the pictures of both decks once and, at each opening, reveals the one that matches the
 * selected deck.
 */
#include "table/ui_game_help_popup_bigger_card.h"

#include "engine/game_setup.h"

namespace ZQ::Table {

using namespace Platform;

UIGameHelpBiggerCard::UIGameHelpBiggerCard() : UIGameHelpPage("BiggerCard", KEY_TITLE, KEY_MESSAGE, 340) {
    _imgDeck = Pictures();
    // Weakest first, suits mixed: only the value decides outside the manilhas.
    _cleanDeckImg = AddCardRows(_imgDeck, "Clean", {{"SQ", "HJ", "CK", "DA", "S2", "H3"}}, {108, 151}, 10);
    // Two rows of five are 5 * 108 + 4 * 12 = 588 units wide; a single row would need 1188.
    _dirtyDeckImage = AddCardRows(_imgDeck, "Dirty", {{"S4", "H5", "C6", "D7", "SQ"}, {"HJ", "CK", "DA", "S2", "H3"}}, {108, 151}, 12);
}

void UIGameHelpBiggerCard::OnShow() {
    UIGameHelpPage::OnShow();
    const bool dirty = GameSetup::SelectedDeck == DeckType::Dirty;
    _dirtyDeckImage->visible = dirty;
    _cleanDeckImg->visible = !dirty;
}

}  // namespace ZQ::Table
