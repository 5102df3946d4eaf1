/*
 * Prepares a clean and a dirty version of both the vira example and the deck strip, all stacked in
 * place at construction. OnShow then leaves one version of each visible, so the example and the
 * strip below it agree on the deck.
 */
#include "table/ui_game_help_popup_vira_card.h"

#include "engine/game_setup.h"
#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Table {

using namespace Platform;

namespace {
constexpr const char* KEY_VIRA = "txt_game_help_vira_vira";
constexpr const char* KEY_MANILHAS = "txt_game_help_vira_manilhas";
constexpr Vec2 CARD{112, 157};

UIText* AddLabel(UINode* parent, const char* key, Vec2 pos, float width) {
    auto* t = parent->Add<UIText>("Label");
    t->position = pos;
    t->size = {width, 44};
    t->fontSize = 30;
    t->bold = true;
    t->upperCase = true;
    t->color = UI::Style::GOLD;
    UI::Localize(t, key);
    return t;
}
}  // namespace

// Of the 500 units for pictures, the example takes the top 230 and the deck the bottom 230,
// leaving 40 between them.
UIGameHelpViraCard::UIGameHelpViraCard() : UIGameHelpPage("ViraCard", KEY_TITLE, KEY_MESSAGE, 500) {
    _imgVira = Pictures()->Add<UINode>("Vira");
    _imgVira->SetAnchors({0, 0}, {1, 0});
    _imgVira->pivot = {0.5f, 0};
    _imgVira->size = {0, 230};
    // The 3 closes the clean order and the queen opens it, so this example shows the order
    // wrapping round; in the dirty one the queen simply follows the 7.
    _cleanViraImg = AddViraExample("Clean", "H3", "Q");
    _dirtyViraImage = AddViraExample("Dirty", "S7", "Q");

    _imgDeck = Pictures()->Add<UINode>("Deck");
    _imgDeck->SetAnchors({0, 1}, {1, 1});
    _imgDeck->pivot = {0.5f, 1};
    _imgDeck->size = {0, 230};
    _cleanDeckImg = AddCardRows(_imgDeck, "Clean", {{"SQ", "HJ", "CK", "DA", "S2", "H3"}}, {76, 106}, 8);
    // Ten cards share one row here, hence the smaller size: 10 * 64 + 9 * 6 = 694 units, where the
    // clean deck's measures would take 832.
    _dirtyDeckImage = AddCardRows(_imgDeck, "Dirty", {{"S4", "H5", "C6", "D7", "SQ", "HJ", "CK", "DA", "S2", "H3"}}, {64, 90}, 6);
    auto* order = _imgDeck->Add<UIText>("Order", "");
    order->SetAnchors({0, 0}, {1, 0});
    order->pivot = {0.5f, 0};
    order->size = {0, 40};
    order->fontSize = 28;
    order->color = UI::Style::TEXT_MUTED;
    UI::Localize(order, "txt_game_help_vira_order");
}

// The vira on the left, then the four manilhas it names, weakest suit first.
UINode* UIGameHelpViraCard::AddViraExample(const std::string& name, const std::string& vira, const std::string& value) {
    auto* group = _imgVira->Add<UINode>(name);
    group->Stretch();
    AddLabel(group, KEY_VIRA, {-280, -92}, 180);
    AddLabel(group, KEY_MANILHAS, {110, -92}, 480);
    // A row of one card is centred in its group, so moving the group puts the card's centre
    // exactly at this point, under its label.
    AddCardRows(group, "ViraCard", {{vira}}, CARD, 0)->position = {-280, 30};
    auto* sign = group->Add<UIText>("Gives", "›");
    sign->position = {-170, 30};
    sign->size = {60, 100};
    sign->fontSize = 90;
    sign->bold = true;
    sign->color = UI::Style::GOLD;
    // The row is 4 * 112 + 3 * 8 = 472 wide, so centred on 110 it runs from -126 to 346 and stays
    // clear of the sign, which ends at -140.
    auto* manilhas = AddCardRows(group, "Manilhas", {{"D" + value, "S" + value, "H" + value, "C" + value}}, CARD, 8);
    manilhas->position = {110, 30};
    return group;
}

void UIGameHelpViraCard::OnShow() {
    UIGameHelpPage::OnShow();
    const bool dirty = GameSetup::SelectedDeck == DeckType::Dirty;
    _dirtyViraImage->visible = dirty;
    _cleanViraImg->visible = !dirty;
    _dirtyDeckImage->visible = dirty;
    _cleanDeckImg->visible = !dirty;
}

}  // namespace ZQ::Table
