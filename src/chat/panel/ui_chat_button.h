// The chat button of the room screen: a speech bubble that shows a red marker while messages wait
// unread in the closed panel, and can be made unusable until the chat is up.
#pragma once

#include "platform/ui_button.h"
#include "platform/ui_image.h"

namespace ZQ::Chat {

class UIChatButton : public Platform::UIButton {
public:
    explicit UIChatButton(std::string name = "ChatButton");

    // The new-message picture; ClearNotification the normal one.
    void HandleNotificationReceived();
    void ClearNotification();
    void SetInteractable(bool on) { interactable = on; }
    bool HasNotification() const { return _unread->visible; }

private:
    Platform::UIImage* _unread;
};

}  // namespace ZQ::Chat
