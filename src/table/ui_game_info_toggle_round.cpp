/*
 * Stacks a team disc and a draw sign over an empty dot and shows at most one of the two. The
 * two-argument IsOn picks which, while SetColor and SetDrawColors only repaint, so state and
 * colours can be set in either order.
 */
#include "table/ui_game_info_toggle_round.h"

namespace ZQ::Table {

using namespace Platform;

UIToggleRound::UIToggleRound(std::string name, float diameter) : UINode(std::move(name)) {
    size = {diameter, diameter};
    auto* slot = Add<UIImage>("Slot");
    slot->Stretch();
    slot->tint = Color::Rgb(0xffffff, 60);
    slot->cornerRadius = diameter / 2;
    auto* hole = slot->Add<UIImage>("Hole");
    hole->Stretch(diameter * 0.08f);
    hole->tint = Color::Rgb(0x000000, 120);
    // Each radius is half of what the inset leaves, which keeps the shape a circle: at diameter 50
    // the inset is 4, the hole 42 wide and the radius 21.
    hole->cornerRadius = diameter * 0.42f;

    _teamGraphic = Add<UIImage>("Team");
    _teamGraphic->Stretch(diameter * 0.06f);
    _teamGraphic->cornerRadius = diameter * 0.44f;

    // A drawn round: a disc half in each team's colour, crossed by a white equals sign with a dark
    // edge, so it reads as "both" at a glance and never as one team's round.
    _drawGraphic = Add<UIImage>("Draw");
    _drawGraphic->Stretch(diameter * 0.02f);
    _drawGraphic->tint = Color::Rgb(0xffffff);
    _drawGraphic->cornerRadius = diameter * 0.48f;
    const float disc = diameter * 0.88f;
    for (int half = 0; half < 2; ++half) {
        auto* side = _drawGraphic->Add<UINode>(half == 0 ? "LeftHalf" : "RightHalf");
        side->SetAnchors({half * 0.5f, 0}, {half * 0.5f + 0.5f, 1});
        side->size = {0, 0};
        side->clip = true;
        _drawHalves[half] = side->Add<UIImage>("Disc");
        _drawHalves[half]->size = {disc, disc};
        // Each disc is centred on the inner edge of its half (x 1 on the left, 0 on the right), so
        // both share one centre and the clip leaves half a disc of each colour.
        _drawHalves[half]->SetAnchors({1.0f - half, 0.5f}, {1.0f - half, 0.5f});
        _drawHalves[half]->tint = Color::Rgb(half == 0 ? 0x90a4ae : 0x607d8b);
        _drawHalves[half]->cornerRadius = disc / 2;
    }
    for (float y : {-0.13f, 0.13f}) {
        auto* edge = _drawGraphic->Add<UIImage>("BarEdge");
        edge->size = {diameter * 0.62f, diameter * 0.2f};
        edge->position = {0, y * diameter};
        edge->tint = Color::Rgb(0x263238);
        edge->cornerRadius = diameter * 0.08f;
        auto* bar = edge->Add<UIImage>("Bar");
        bar->Stretch(diameter * 0.04f);
        bar->tint = Color::Rgb(0xffffff);
        bar->cornerRadius = diameter * 0.05f;
    }
    IsOn(false, RoundResult::None);
}

// A result of None hides both graphics even when the value is true, yet the getter still reports
// true.
void UIToggleRound::IsOn(bool toogleValue, RoundResult result) {
    _isOn = toogleValue;
    const bool shown = toogleValue && result != RoundResult::None;
    _drawGraphic->visible = shown && result == RoundResult::Draw;
    _teamGraphic->visible = shown && (result == RoundResult::TeamA || result == RoundResult::TeamB);
}

void UIToggleRound::SetColor(Color teamColor) { _teamGraphic->tint = teamColor; }

void UIToggleRound::SetDrawColors(Color teamA, Color teamB) {
    _drawHalves[0]->tint = teamA;
    _drawHalves[1]->tint = teamB;
}

}  // namespace ZQ::Table
