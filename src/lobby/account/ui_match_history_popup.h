// The player's last 50 matches: date, form, partners, opponents, score and result; a tap on one
// asks the server for its replay (`onReplay`).
#pragma once

#include <functional>
#include <string>

#include "net/realtime_types.h"

#include "platform/ui_scroll_view.h"
#include "ui/ui_widgets.h"

namespace ZQ::Lobby {

class UIMatchHistoryPopup : public UI::UIMenuPopup {
public:
    UIMatchHistoryPopup();
    // The server's last history answer (null: still on its way).
    void ShowHistory(const Norvane::Multiplayer::Properties* history);
    void Refresh(const Norvane::Multiplayer::Properties* history);

    std::function<void(const std::string& matchId)> onReplay;
    UI::UIScrollList* Rows() const { return _rows; }

private:
    Platform::UIScrollView* _scroll;
    UI::UIScrollList* _rows;
};

}  // namespace ZQ::Lobby
