/*
 * Links the score panel and its child chat host by raw pointers: unread state flows in, open
 * requests flow out.
 */
#include "table/table_chat_host.h"

#include "chat/panel/ui_chat_host.h"
#include "table/ui_game_info.h"

namespace ZQ::Table {

void HostChatPanel(UIGameInfo& info) {
    UIGameInfo* panel = &info;
    auto* host = info.Add<Chat::UIChatHost>([panel](bool unread) { panel->SetChatUnread(unread); });
    info.ShowChatButton();
    info.CallbackOpenChat = [host] { host->OpenChat(); };
}

}  // namespace ZQ::Table
