// What a player can do about another, in one popup opened from that player's line in the room or
// panel at the table: a list of actions, each one tap. Every player may mute (or unmute) another and
// report it with one of a short list of reasons; the room's host also finds its tools there. The
// caller names the actions; PlayerMenuActions builds the common ones.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "ui/ui_popup.h"

namespace ZQ::Chat {

class ChatController;

struct PlayerMenuEntry {
    std::string label;
    std::function<void()> action;
    // Drawn as a destructive choice (removing a player, reporting).
    bool warning = false;
};

class UIPlayerMenu : public UI::UIPopup {
public:
    UIPlayerMenu();
    ~UIPlayerMenu() override;

    void Open(const std::string& playerName, std::vector<PlayerMenuEntry> entries);
    void Close() { Hide(); }
    const std::vector<Platform::UIButton*>& Buttons() const { return _buttons; }
    // The button whose label is that text, or null.
    Platform::UIButton* ButtonLabelled(const std::string& label) const;

private:
    Platform::UIImage* _panel;
    Platform::UIText* _title;
    std::vector<Platform::UIButton*> _buttons;
    std::vector<PlayerMenuEntry> _entries;
};

// The entries every player has about another: mute or unmute (kept for the session) and a report
// per reason, sent through the chat on the room's channel. `done` runs after either (to redraw).
std::vector<PlayerMenuEntry> MuteAndReportEntries(const std::string& userId, const std::string& channel,
                                                  std::function<ChatController*()> chat, std::function<void()> done);

}  // namespace ZQ::Chat
