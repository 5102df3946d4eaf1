// The notice of the current language: one entry with its date and text, cut to its first
// characters until the player opens it, and in bold until it has been read. A new notice text
// counts as unread again; the options menu marks an unread notice.
#pragma once

#include <optional>
#include <string>

#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "ui/info/info_files.h"
#include "ui/ui_widgets.h"

namespace ZQ::UI {

class Notification : public Platform::UIImage {
public:
    static constexpr std::size_t DEFAULT_MAX_CHARACTERS = 75;

    Notification();
    void Setup(const NotificationConfig& config);
    void UpdateText();
    void OnToggleButtonClick();

    std::size_t maxCharacters = DEFAULT_MAX_CHARACTERS;
    bool isFullText = false;
    Platform::UIText* Content() const { return _content; }
    Platform::UIText* TitleText() const { return _title; }
    Platform::UIText* Date() const { return _date; }
    Platform::UIButton* ToggleButton() const { return _toggleButton; }

private:
    Platform::UIText* _title;
    Platform::UIText* _date;
    Platform::UIText* _content;
    Platform::UIButton* _toggleButton;
    std::string _textFull;
    std::string _textShort;
};

class UINotificationPopup : public UIMenuPopup {
public:
    UINotificationPopup();
    void Show() override;
    // Reads the notice of the current language and marks it unread when it changed.
    void Refresh();
    // A notice is waiting to be read (the options menu's marker).
    static bool HasUnread();

    Notification* Entry() const { return _notification; }
    Platform::UIText* Empty() const { return _empty; }

private:
    Notification* _notification;
    Platform::UIText* _empty;
};

}  // namespace ZQ::UI
