// The shared look of the panels and popups: the palette, a bordered panel, a dimming blocker,
// buttons in the three roles (confirm, cancel, neutral) and team colours read from "#RRGGBB".
// Sizes are in canvas units of the 1080 x 1920 portrait design.
#pragma once

#include <string>
#include <string_view>

#include "core/event.h"
#include "platform/ui_button.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace ZQ::UI::Style {

using Platform::Color;

inline constexpr Color PANEL = Color::Rgb(0x10281b, 250);
inline constexpr Color PANEL_BORDER = Color::Rgb(0xc9a227);
inline constexpr Color PANEL_INSET = Color::Rgb(0x000000, 70);
inline constexpr Color DIM = Color::Rgb(0x000000, 170);
inline constexpr Color GOLD = Color::Rgb(0xf9d56e);
inline constexpr Color TEXT = Color::Rgb(0xf5f5f5);
inline constexpr Color TEXT_MUTED = Color::Rgb(0xb0bec5);
inline constexpr Color TEXT_DARK = Color::Rgb(0x1c1c1c);

enum class ButtonRole { Confirm, Cancel, Neutral };

// "#RRGGBB" (or "RRGGBB"); grey when the text is not a colour.
Color ParseHexColor(std::string_view hex);
Color Darker(Color c, float amount);

// A full-screen dimming blocker: it takes every press behind a popup and tells when it is tapped.
class UIBlocker : public Platform::UIImage {
public:
    UIBlocker() : UIImage("Blocker") { raycastTarget = true; }
    Core::Event<> OnTap;
    void OnPointerUp(Platform::Vec2, bool inside) override {
        if (inside) OnTap.Raise();
    }
};
UIBlocker* AddBlocker(Platform::UINode* parent);
// A rounded panel with a thin gold border; children go in the returned inner panel.
Platform::UIImage* AddPanel(Platform::UINode* parent, const std::string& name, Platform::Vec2 size);
Platform::UIButton* AddButton(Platform::UINode* parent, const std::string& name, ButtonRole role, Platform::Vec2 size);
// A label anchored across the top of its parent, `top` units down.
Platform::UIText* AddTitle(Platform::UINode* parent, const std::string& name, float top, float fontSize);

}  // namespace ZQ::UI::Style
