/*
 * Points the chat panel's single notice callback at this screen's marker for as long as the node
 * lives, and clears the marker before opening the panel. The callback captures this node, so the
 * destructor has to unset it.
 */
#include "chat/panel/ui_chat_host.h"

#include "chat/panel/ui_chat.h"

namespace ZQ::Chat {

UIChatHost::UIChatHost(std::function<void(bool)> setUnread, std::function<UIChat*()> panel)
    : UINode("ChatHost"), _setUnread(std::move(setUnread)), _panel(std::move(panel)) {
    size = {0, 0};
    if (UIChat* chat = Panel()) chat->onDispatchNewMessageNotification = [this] {
        if (_setUnread) _setUnread(true);
    };
}

UIChatHost::~UIChatHost() {
    // Only a panel that still exists is told; the notice must not outlive this screen.
    if (_panel) {
        if (UIChat* chat = _panel()) chat->onDispatchNewMessageNotification = nullptr;
    } else if (UIChat::Exists()) {
        // Exists() is asked first because Instance() would make a panel just to clear its
        // callback.
        UIChat::Instance().onDispatchNewMessageNotification = nullptr;
    }
}

UIChat* UIChatHost::Panel() const { return _panel ? _panel() : &UIChat::Instance(); }

void UIChatHost::OpenChat() {
    if (_setUnread) _setUnread(false);
    if (UIChat* chat = Panel()) chat->Open();
}

}  // namespace ZQ::Chat
