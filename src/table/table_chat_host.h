// The online table's chat: shows the score panel's chat button, opens the shared chat panel with it
// and lights its marker when a message waits unread. Call once on the online table's score panel.
#pragma once

namespace ZQ::Table {

class UIGameInfo;

void HostChatPanel(UIGameInfo& info);

}  // namespace ZQ::Table
