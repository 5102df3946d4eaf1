// The form's leaderboard: the best 100 players by rating, and the player's own place under them.
#pragma once

#include <string>

#include "net/realtime_types.h"

#include "platform/ui_scroll_view.h"
#include "platform/ui_text.h"
#include "ui/ui_widgets.h"

namespace ZQ::Lobby {

class UILeaderboardPopup : public UI::UIMenuPopup {
public:
    UILeaderboardPopup();
    // Shows the form's leaderboard as the server last answered it (null: still on its way).
    void ShowBoard(const std::string& form, const Norvane::Multiplayer::Properties* board);
    // A fresh answer while shown.
    void Refresh(const Norvane::Multiplayer::Properties* board);

    Platform::UIText* Own() const { return _own; }
    UI::UIScrollList* Rows() const { return _rows; }

private:
    Platform::UIScrollView* _scroll;
    UI::UIScrollList* _rows;
    Platform::UIText* _own;
    Platform::UIText* _form;
};

}  // namespace ZQ::Lobby
