// A one-line text input field: a panel showing the text (or a greyed placeholder) with a blinking
// caret while focused. Text comes from SDL text input; Backspace, Delete, arrows, Home and End
// edit; Ctrl+V pastes the clipboard; Return submits. A masked field (passwords) shows a dot for
// each character it holds.
#pragma once

#include "core/event.h"
#include "platform/text_edit.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace ZQ::Platform {

class UIInputField : public UIImage {
public:
    UIInputField(std::string name, std::string placeholder, std::size_t maxChars = 0);

    const std::string& Text() const { return _edit.Text(); }
    void SetText(const std::string& text);
    void SetPlaceholder(std::string placeholder) { _placeholder = std::move(placeholder); }
    TextEdit& Editor() { return _edit; }
    bool IsFocused() const { return _focused; }
    bool masked = false;
    Core::Event<const std::string&> OnValueChanged;
    Core::Event<const std::string&> OnSubmit;

    bool Interactive() const override { return true; }
    bool WantsTextInput() const override { return true; }
    void OnTextInput(std::string_view text) override;
    void OnKey(int sdlKey, bool ctrl) override;
    void OnFocus(bool focused) override { _focused = focused, _blink = 0; }
    void Update(float dt) override;
    void Draw(RenderContext& ctx, const Transform& m, float alpha) override;

private:
    void Changed();
    // What the field draws for `text`: the text itself, or one dot per character when masked.
    std::string Shown(std::string_view text) const;
    TextEdit _edit;
    UIText* _shown;
    UIImage* _caret;
    std::string _placeholder;
    bool _focused = false;
    float _blink = 0;
};

}  // namespace ZQ::Platform
