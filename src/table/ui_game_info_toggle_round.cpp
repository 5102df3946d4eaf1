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
    hole->cornerRadius = diameter * 0.42f;

    _teamGraphic = Add<UIImage>("Team");
    _teamGraphic->Stretch(diameter * 0.06f);
    _teamGraphic->cornerRadius = diameter * 0.44f;

    // A drawn round: a pale disc crossed by an equals sign.
    _drawGraphic = Add<UIImage>("Draw");
    _drawGraphic->Stretch(diameter * 0.06f);
    _drawGraphic->tint = Color::Rgb(0xcfd8dc);
    _drawGraphic->cornerRadius = diameter * 0.44f;
    for (float y : {-0.12f, 0.12f}) {
        auto* bar = _drawGraphic->Add<UIImage>("Bar");
        bar->size = {diameter * 0.46f, diameter * 0.11f};
        bar->position = {0, y * diameter};
        bar->tint = Color::Rgb(0x37474f);
        bar->cornerRadius = diameter * 0.05f;
    }
    IsOn(false, RoundResult::None);
}

void UIToggleRound::IsOn(bool toogleValue, RoundResult result) {
    _isOn = toogleValue;
    const bool shown = toogleValue && result != RoundResult::None;
    _drawGraphic->visible = shown && result == RoundResult::Draw;
    _teamGraphic->visible = shown && (result == RoundResult::TeamA || result == RoundResult::TeamB);
}

void UIToggleRound::SetColor(Color teamColor) { _teamGraphic->tint = teamColor; }

}  // namespace ZQ::Table
