// One team's score box on the score panel: the team's label ("Us" for the local player's team,
// "Them" for the other), the set score, and a colour bar; label and bar take the team's colour.
#pragma once

#include <string>

#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace ZQ::Table {

class UITeamScore : public Platform::UINode {
public:
    static constexpr const char* KEY_US = "txt_game_header_team-us";
    static constexpr const char* KEY_THEM = "txt_game_header_team-them";

    UITeamScore(std::string name, Platform::Vec2 boxSize);

    void SetTeamName(bool isPlayerTeam);
    void SetColor(Platform::Color color);
    std::string text() const { return _teamScore->Text(); }
    void text(const std::string& value) { _teamScore->SetText(value); }

    Platform::UIText* TeamNameText() const { return _teamNameText; }
    Platform::UIImage* Background() const { return _bg; }

private:
    Platform::UIImage* _bg;
    Platform::UIText* _teamNameText;
    Platform::UIText* _teamScore;
};

}  // namespace ZQ::Table
