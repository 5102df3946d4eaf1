// The widgets that hang off a seat's panel: its answer bubble and its partner-signal figure, made
// for the side of the table the panel sits on.
#pragma once

#include "platform/ui_node.h"
#include "table/table_layout.h"

namespace ZQ::Table {

class UIGamePlayerResponse;
class UIPlayerSignals;

class UIPlayerPanelWidgets {
public:
    explicit UIPlayerPanelWidgets(Platform::UINode* panel) : _panel(panel) {}

    void SpawnWidgets(GamePlayerWidgetsPosition widgetsPosition, bool showEmojis);

    UIGamePlayerResponse* Response() const { return _response; }
    UIPlayerSignals* Signal() const { return _signal; }

private:
    Platform::UINode* _panel;
    UIGamePlayerResponse* _response = nullptr;
    UIPlayerSignals* _signal = nullptr;
};

}  // namespace ZQ::Table
