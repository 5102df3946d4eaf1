/*
 * Turns typed text and keys into edits of one TextEdit and shows the result through two child
 * nodes, a text and a caret. The edits raise events at once, while the children catch up later:
 * Update copies over the text or placeholder and blinks the caret, and Draw places the caret,
 * since the pixel scale is known only there.
 */
#include "platform/ui_input_field.h"

#include <SDL.h>

#include <cmath>

#include "core/redraw.h"
#include "platform/render_context.h"

namespace ZQ::Platform {

UIInputField::UIInputField(std::string name, std::string placeholder, std::size_t maxChars)
    : UIImage(std::move(name)), _edit(maxChars), _placeholder(std::move(placeholder)) {
    size = {600, 100};
    cornerRadius = 18;
    tint = Color::Rgb(0xf5f5f5);
    _shown = Add<UIText>("Text");
    _shown->Stretch(24);
    _shown->align = TextAlign::Left;
    _shown->wrap = false;
    _shown->rich = false;
    _shown->fontSize = 38;
    _caret = Add<UIImage>("Caret");
    _caret->SetAnchors({0, 0.5f}, {0, 0.5f});
    _caret->size = {4, 54};
    _caret->tint = Color::Rgb(0x1565c0);
}

// Raises OnValueChanged even when the text stays the same, so a handler must not call this
// unconditionally on its own field.
void UIInputField::SetText(const std::string& text) {
    _edit.SetText(text);
    Changed();
}

void UIInputField::Changed() { OnValueChanged.Raise(_edit.Text()); }

std::string UIInputField::Shown(std::string_view text) const {
    if (!masked) return std::string(text);
    std::string dots;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so a two-byte letter
    // gives one dot.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) dots += "\u2022";
    return dots;
}

void UIInputField::OnTextInput(std::string_view text) {
    if (_edit.Insert(text) > 0) Changed();
}

void UIInputField::OnKey(int key, bool ctrl) {
    bool changed = false;
    switch (key) {
        case SDLK_BACKSPACE: changed = _edit.Backspace(); break;
        case SDLK_DELETE: changed = _edit.Delete(); break;
        case SDLK_LEFT: _edit.Left(); break;
        case SDLK_RIGHT: _edit.Right(); break;
        case SDLK_HOME: _edit.Home(); break;
        case SDLK_END: _edit.End(); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: OnSubmit.Raise(_edit.Text()); break;
        case SDLK_v:
            if (ctrl && SDL_HasClipboardText()) {
                char* clip = SDL_GetClipboardText();
                changed = _edit.Insert(clip ? clip : "") > 0;
                SDL_free(clip);
            }
            break;
        default: break;
    }
    // Restarting the blink keeps the caret lit for half a second after a key.
    _blink = 0;
    if (changed) Changed();
}

void UIInputField::Update(float dt) {
    _blink += dt;
    bool empty = _edit.Text().empty();
    _shown->SetText(empty ? _placeholder : Shown(_edit.Text()));
    _shown->color = empty ? Color::Rgb(0x9e9e9e) : Color::Rgb(0x212121);
    const bool caret = _focused && std::fmod(_blink, 1.0f) < 0.5f;
    if (caret != _caret->visible) Core::Redraw::Request();  // the caret blinks on its own
    _caret->visible = caret;
}

// The caret sits after the characters before it, measured in the font the text is drawn with.
void UIInputField::Draw(RenderContext& ctx, const Transform& m, float alpha) {
    UIImage::Draw(ctx, m, alpha);
    float scale = m.Scale();
    if (scale <= 0 || _edit.Text().empty()) {
        _caret->position = {24, 0};
        return;
    }
    // The width is measured in pixels and divided back into canvas units: at scale 0.5, size 38 is
    // measured at 19 pixels, and 50 pixels before the caret put it at 24 + 100 + 2 = 126. The 24
    // matches the text's margin.
    int px = std::max(4, int(std::lround(_shown->fontSize * scale)));
    float before = ctx.Measure(FontStyle::Regular, px, Shown(_edit.Text().substr(0, _edit.Caret()))).x / scale;
    _caret->position = {24 + before + 2, 0};
}

}  // namespace ZQ::Platform
