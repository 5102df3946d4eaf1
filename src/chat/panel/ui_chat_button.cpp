/*
 * Builds the chat button's picture from plain rounded images, with no text label of its own, and
 * keeps a pointer to the red marker so that the two notification methods only switch its
 * visibility.
 */
#include "chat/panel/ui_chat_button.h"

namespace ZQ::Chat {

using namespace Platform;

UIChatButton::UIChatButton(std::string name) : UIButton(std::move(name), "") {
    size = {150, 120};
    cornerRadius = 36;
    normalColor = Color::Rgb(0x0b1f14, 220);
    pressedColor = Color::Rgb(0x000000, 235);
    auto* bubble = Add<UIImage>("Bubble");
    bubble->size = {84, 60};
    bubble->position = {0, -6};
    bubble->cornerRadius = 24;
    bubble->tint = Color::Rgb(0xf5f5f5);
    auto* tail = Add<UIImage>("Tail");
    tail->size = {22, 22};
    tail->position = {-22, 26};
    tail->rotation = 45;
    tail->tint = Color::Rgb(0xf5f5f5);
    // The loop runs over -1, 0 and 1, which gives Dot0 to Dot2 at x = -22, 0 and 22, centred in
    // the bubble.
    for (int i = -1; i <= 1; ++i) {
        auto* dot = bubble->Add<UIImage>("Dot" + std::to_string(i + 1));
        dot->size = {12, 12};
        dot->position = {i * 22.0f, 0};
        dot->cornerRadius = 6;
        dot->tint = Color::Rgb(0x10281b);
    }
    // Added after the bubble and tail and hidden at first. A corner radius of 17 on a 34 square
    // makes it round.
    _unread = Add<UIImage>("Unread");
    _unread->SetAnchors({1, 0}, {1, 0});
    _unread->size = {34, 34};
    _unread->position = {-14, 14};
    _unread->cornerRadius = 17;
    _unread->tint = Color::Rgb(0xe53935);
    _unread->visible = false;
}

void UIChatButton::HandleNotificationReceived() { _unread->visible = true; }
void UIChatButton::ClearNotification() { _unread->visible = false; }

}  // namespace ZQ::Chat
