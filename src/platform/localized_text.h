// Keeps a text label translated: the label's text as built is its key; the component shows the
// key's text in the current language (or in a forced one), optionally upper-cased, and again after
// every language change. It lives as a child of its label, so it goes away with the label.
#pragma once

#include <string>

#include "core/event.h"
#include "platform/ui_text.h"

namespace ZQ::Platform {

class LocalizedText : public UINode {
public:
    explicit LocalizedText(UIText* label);
    ~LocalizedText() override;

    std::string key;
    bool forceUpper = false;
    std::string forceLanguage;

    // The label's displayed text.
    std::string text() const { return _label ? _label->Text() : std::string(); }
    void text(const std::string& value) {
        if (_label) _label->SetText(value);
    }
    void SetKey(std::string newKey);
    void SetText();
    UIText* Label() const { return _label; }

private:
    UIText* _label;
    Core::SubscriptionId _subscription = 0;
};

}  // namespace ZQ::Platform
