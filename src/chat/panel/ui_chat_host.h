// What a screen needs to offer the chat panel over itself (the online table does): a child node
// that routes the panel's new-message notice to the screen's own marker while the screen exists,
// and opens the panel on request. When the screen goes, the notice goes with it.
#pragma once

#include <functional>

#include "platform/ui_node.h"

namespace ZQ::Chat {

class UIChat;

class UIChatHost : public Platform::UINode {
public:
    // setUnread(true) when a line asking for notice arrives while the panel is closed; the panel is
    // the game's (UIChat::Instance()) unless another is given.
    explicit UIChatHost(std::function<void(bool unread)> setUnread, std::function<UIChat*()> panel = {});
    ~UIChatHost() override;

    // Clears the marker and shows the panel.
    void OpenChat();

private:
    UIChat* Panel() const;
    std::function<void(bool)> _setUnread;
    std::function<UIChat*()> _panel;
};

}  // namespace ZQ::Chat
