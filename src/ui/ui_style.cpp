/*
 * Derives colours and builds ready-styled nodes for panels and popups. Each Add function creates
 * its node under the given parent, sets the look and returns a raw pointer for the caller to
 * adjust further. Nothing is remembered between calls.
 */
#include "ui/ui_style.h"

#include <algorithm>
#include <cstdlib>

namespace ZQ::UI::Style {

using namespace Platform;

Color ParseHexColor(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    // strtoul needs a terminated string, which a string_view does not promise.
    const std::string digits(hex);
    char* end = nullptr;
    const unsigned long value = std::strtoul(digits.c_str(), &end, 16);
    // The text must be six characters long and read to its end: "12345" is too short and "12345g"
    // stops at the g, so both give grey.
    if (digits.size() != 6 || end != digits.c_str() + digits.size()) return Color::Rgb(0x808080);
    return Color::Rgb(static_cast<std::uint32_t>(value));
}

Color Darker(Color c, float amount) {
    // The amount is a share of the full range, not of the channel: 0.5 takes off 127.5, so 200
    // becomes 72 and 100 stops at 0.
    auto channel = [amount](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v - amount * 255.0f, 0.0f, 255.0f)); };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

UIBlocker* AddBlocker(UINode* parent) {
    auto* dim = parent->Add<UIBlocker>();
    dim->Stretch();
    dim->tint = DIM;
    return dim;
}

UIImage* AddPanel(UINode* parent, const std::string& name, Vec2 size) {
    auto* border = parent->Add<UIImage>(name);
    border->size = size;
    border->tint = PANEL_BORDER;
    border->cornerRadius = 40;
    border->raycastTarget = true;  // presses on the panel never fall through to the blocker
    auto* inner = border->Add<UIImage>("Content");
    // The inset eats into the requested size: 880 x 580 leaves 870 x 570 for the content.
    inner->Stretch(5);
    inner->tint = PANEL;
    inner->cornerRadius = 36;
    return inner;
}

UIButton* AddButton(UINode* parent, const std::string& name, ButtonRole role, Vec2 size) {
    auto* b = parent->Add<UIButton>(name, "");
    b->size = size;
    b->cornerRadius = size.y * 0.3f;
    switch (role) {
        case ButtonRole::Confirm:
            b->normalColor = Color::Rgb(0x2e7d32), b->pressedColor = Color::Rgb(0x1b5e20);
            break;
        case ButtonRole::Cancel:
            b->normalColor = Color::Rgb(0xb23a2e), b->pressedColor = Color::Rgb(0x7f241b);
            break;
        case ButtonRole::Neutral:
            b->normalColor = Color::Rgb(0x3d5a4a), b->pressedColor = Color::Rgb(0x263b30);
            break;
    }
    // The font follows the height up to a cap: 100 gives 36, while 120 would give 43.2 and gets
    // 42.
    b->Label()->fontSize = std::min(42.0f, size.y * 0.36f);
    b->Label()->bold = true;
    b->Label()->upperCase = true;
    return b;
}

UIText* AddTitle(UINode* parent, const std::string& name, float top, float fontSize) {
    auto* t = parent->Add<UIText>(name);
    t->SetAnchors({0, 0}, {1, 0});
    t->pivot = {0.5f, 0};
    t->position = {0, top};
    // Anchored to both top corners, so -80 means 40 units free on each side.
    t->size = {-80, fontSize * 1.6f};
    t->fontSize = fontSize;
    t->bold = true;
    t->color = GOLD;
    return t;
}

}  // namespace ZQ::UI::Style
