// One mark of the score panel: a round of the turn (on with its result: the winning team's colour,
// or for a tied round a disc split between both teams' colours under an equals sign) or a set of
// the match (on in the winner's colour). Off, it is an empty dot.
#pragma once

#include "engine/match_enums.h"
#include "platform/ui_image.h"

namespace ZQ::Table {

class UIToggleRound : public Platform::UINode {
public:
    explicit UIToggleRound(std::string name, float diameter);

    void IsOn(bool toogleValue, RoundResult result);
    void SetColor(Platform::Color teamColor);
    // The two halves of the tie sign.
    void SetDrawColors(Platform::Color teamA, Platform::Color teamB);
    Platform::Color DrawColor(int half) const { return _drawHalves[half]->tint; }

    bool IsOn() const { return _isOn; }
    Platform::UIImage* DrawGraphic() const { return _drawGraphic; }
    Platform::UIImage* TeamGraphic() const { return _teamGraphic; }

private:
    bool _isOn = false;
    Platform::UIImage* _drawGraphic;
    Platform::UIImage* _teamGraphic;
    Platform::UIImage* _drawHalves[2];
};

}  // namespace ZQ::Table
