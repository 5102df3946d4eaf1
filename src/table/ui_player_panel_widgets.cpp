#include "table/ui_player_panel_widgets.h"

#include "table/ui_game_player_response.h"
#include "table/ui_player_signals.h"

namespace ZQ::Table {

void UIPlayerPanelWidgets::SpawnWidgets(GamePlayerWidgetsPosition widgetsPosition, bool showEmojis) {
    // The bubble opens towards the table from the panel's side (its placing is the bubble's own).
    _response = _panel->Add<UIGamePlayerResponse>("Response", widgetsPosition);
    // The seat's own face makes the signal: the panel places the figure over its avatar.
    _signal = _panel->Add<UIPlayerSignals>("Signal");
    _signal->visible = showEmojis;
}

}  // namespace ZQ::Table
