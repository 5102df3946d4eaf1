/*
 * Builds a translucent black box holding a team label, a large score and a thin bar along the
 * bottom. The score starts at "0" and changes through the header's text setter. SetTeamName only
 * picks the label's localized key, and SetColor paints label and bar alike while the score keeps
 * the style's text colour.
 */
#include "table/ui_game_info_team_score.h"

#include "ui/ui_style.h"
#include "ui/ui_texts.h"

namespace ZQ::Table {

using namespace Platform;

UITeamScore::UITeamScore(std::string name, Vec2 boxSize) : UINode(std::move(name)) {
    size = boxSize;
    auto* box = Add<UIImage>("Box");
    box->Stretch();
    box->tint = Color::Rgb(0x000000, 110);
    box->cornerRadius = 28;
    _bg = Add<UIImage>("Bg");
    _bg->SetAnchors({0, 1}, {1, 1});
    _bg->pivot = {0.5f, 1};
    _bg->position = {0, -10};
    // On a stretched axis the size adds to the parent's: a 300 wide box gets a 260 bar.
    _bg->size = {-40, 10};
    _bg->cornerRadius = 5;
    _teamNameText = Add<UIText>("TeamName");
    _teamNameText->SetAnchors({0, 0}, {1, 0});
    _teamNameText->pivot = {0.5f, 0};
    _teamNameText->position = {0, 12};
    _teamNameText->size = {-20, 52};
    _teamNameText->fontSize = 38;
    _teamNameText->bold = true;
    _teamNameText->upperCase = true;
    _teamScore = Add<UIText>("Score", "0");
    _teamScore->SetAnchors({0, 0}, {1, 1});
    _teamScore->position = {0, 22};
    _teamScore->size = {0, -64};
    _teamScore->fontSize = 100;
    _teamScore->bold = true;
    _teamScore->color = UI::Style::TEXT;
}

void UITeamScore::SetTeamName(bool isPlayerTeam) { UI::Localize(_teamNameText, isPlayerTeam ? KEY_US : KEY_THEM); }

void UITeamScore::SetColor(Color color) {
    _teamNameText->color = color;
    _bg->tint = color;
}

}  // namespace ZQ::Table
